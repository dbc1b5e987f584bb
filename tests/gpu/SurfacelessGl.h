// An OpenGL ES 2 context with no window and no display, for the GPU tests and
// benchmarks: Mesa's surfaceless EGL platform (llvmpipe when there is no GPU),
// made current on the calling thread. Draw into a GlOffscreen.
#pragma once

#include <string>

namespace gputest {

class SurfacelessGl {
public:
    SurfacelessGl();
    ~SurfacelessGl();
    SurfacelessGl(const SurfacelessGl&) = delete;
    SurfacelessGl& operator=(const SurfacelessGl&) = delete;

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
    // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string renderer() const;

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    bool ok_ = false;
    std::string why_;
};

}  // namespace gputest
