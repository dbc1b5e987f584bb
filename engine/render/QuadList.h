// A picture's quads as they were gathered, in drawing order, holding their
// textures: what a GPU back end draws. Nothing is worked out or drawn here; the
// CPU's own list is DrawList, which prepares each quad for the rasteriser.
// Make it, add to it, read it and drop it on the frame thread.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Texture.h"

namespace engine::render {

// Where the renderer puts the quads of the tree it walks.
class QuadSink {
public:
    virtual ~QuadSink() = default;
    // A quad in the target's pixels, drawn after those added before it; its
    // texture is kept (through quad.owner; without an owner the caller keeps it).
    virtual void add(const TexturedQuad& inPixels) = 0;
};

class QuadList : public QuadSink {
public:
    void add(const TexturedQuad& inPixels) override;
    const std::vector<TexturedQuad>& quads() const { return quads_; }
    bool empty() const { return quads_.empty(); }
    // Empties the list and lets go of its textures, keeping its memory.
    void clear();

private:
    std::vector<TexturedQuad> quads_;
    std::vector<RefPtr<const Texture>> textures_;
};

}  // namespace engine::render
