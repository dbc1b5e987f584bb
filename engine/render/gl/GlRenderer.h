// The GPU back end: draws a GpuFrame with OpenGL ES 2.0 (WebGL 1 in the browser)
// into the framebuffer bound when it is called. One streamed vertex buffer, a
// draw call a batch (its textures on units 0 to 7), each texture uploaded once
// and again only when its version changes. Blending is GL's own on straight colour with the same factors for
// alpha, as the CPU renderer defines it; the source is rounded to 8 bits first,
// as there. Every GL call of the engine is in this folder; the rest of the engine
// builds and runs without GL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/render/GpuFrame.h"
#include "engine/render/Image.h"

namespace engine::render {

class Texture;

class GlRenderer {
public:
    // With the GL context that will draw current; see ready().
    GlRenderer();
    // Deletes its GL objects; the context must still be current (or lost).
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Whether the program, buffers and white texture were made; `why` says why not.
    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }

    // Draws the frame over opaque black into the bound framebuffer, whose size is
    // the frame's surface. With opaqueAlpha the alpha channel is set to 1 after
    // (a window or a page would otherwise show the blend's alpha as see-through).
    void draw(const GpuFrame& frame, bool opaqueAlpha = true);

    // Sends the texture to the GPU now, ahead of the frame that first draws it,
    // when it is not there (or not at its version) yet; true when it was sent.
    bool prepare(const Texture& texture);
    bool holds(const Texture& texture) const;

    // The context and every GL object of it are gone (a lost WebGL context): the
    // names are forgotten unreleased, and the next call after restore() makes all
    // anew, uploading every texture again.
    void contextLost();
    // With the new context current: makes the program and buffers again.
    bool restore();

    // The GL implementation, e.g. "OpenGL ES 3.2 Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)",
    // as it was when the back end was made.
    const std::string& description() const { return description_; }

    // The bound framebuffer's pixels into image (its size), top row first.
    static void readPixels(Image& image);

    struct Stats {
        int drawCalls = 0;
        int uploads = 0;    // textures sent to the GPU
        int reuploads = 0;  // of those, ones it had already (their pixels changed)
        size_t uploadedBytes = 0;
        uint32_t quads = 0;
    };
    // The last draw()'s.
    const Stats& lastFrame() const { return stats_; }
    // Textures the GPU holds now.
    size_t texturesHeld() const { return textures_.size(); }

    // Frames a texture stays on the GPU unused before it is let go.
    static constexpr uint64_t kUnusedFrames = 600;

private:
    struct Gl;
    struct HeldTexture {
        RefPtr<const Texture> texture;  // while held, no other texture takes its address
        unsigned name = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    bool make();
    void release();
    unsigned textureFor(const Texture& texture);
    void forgetUnused();

    std::unique_ptr<Gl> gl_;
    bool ready_ = false;
    std::string why_, description_;
    std::unordered_map<const Texture*, HeldTexture> textures_;
    uint64_t frame_ = 0;
    int maxTextureSize_ = 0;
    Stats stats_;
};

}  // namespace engine::render
