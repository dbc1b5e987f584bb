// A picture the GPU draws into instead of a window: a framebuffer object with an
// RGBA8 texture of its own, for tests and benchmarks that read the GPU's pixels
// back (a surfaceless context has no window to draw to).
#pragma once

namespace engine::render {

class GlOffscreen {
public:
    // With a GL context current; ok() says whether the framebuffer is complete.
    GlOffscreen(int width, int height);
    ~GlOffscreen();
    GlOffscreen(const GlOffscreen&) = delete;
    GlOffscreen& operator=(const GlOffscreen&) = delete;

    bool ok() const { return ok_; }
    // Draws go here from now on.
    void bind() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    unsigned framebuffer_ = 0, texture_ = 0;
    bool ok_ = false;
};

}  // namespace engine::render
