// The quads of one picture in drawing order, each worked out once, then drawn in
// bands of rows: a band's pixels stay in the cache through every layer over them,
// where quad after quad over the whole picture passes over all of it each time (the
// play's frame has four full-screen layers on 2.4 MB, more than a core's cache).
// The pixels are those of drawing the quads one by one: each pixel meets the same
// steps in the same order.
//
// A list holds the textures its quads read, so it may be drawn later, on another
// thread (a render target's picture on the worker): it keeps nothing of the scene
// but plain numbers, pointers to pixels and references to textures, and what
// preparing a quad builds lazily (a texture's transpose) is built when it is added.
// Make it, add to it and drop it on the frame thread (references are counted
// there); draw it anywhere, while the textures it reads stay unchanged.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/BandHelper.h"
#include "engine/render/QuadList.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/StillLayers.h"
#include "engine/render/Texture.h"

namespace engine::render {

class DrawList : public QuadSink {
public:
    // Rows a band: 64 rows of 640 pixels are 160 KB, inside a core's cache.
    static constexpr int kBandRows = 64;

    // For a target of width x height pixels.
    DrawList(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Every pixel is set to c before the quads are drawn.
    void setBackground(Color4B c) { background_ = c; }
    // A quad in the target's pixels, drawn after those added before it. Its
    // texture is kept (through quad.owner; without an owner the caller keeps it).
    void add(const TexturedQuad& inPixels) override;
    // Whether some quad reads a texture whose pixels may still change (a render
    // target's): such a list must be drawn before they do.
    bool readsChangingTextures() const { return readsChanging_; }

    // Draws the background and the quads into target, which must be of the list's
    // size; the list stays as it is. With `still`, the frames' layers that stand
    // still are drawn once and copied after (StillLayers). With `helper`, its
    // thread draws some of the bands (the same pixels).
    void draw(Image& target, StillLayers* still = nullptr, BandHelper* helper = nullptr) const;
    // The picture's bands of kBandRows rows, top first.
    int bands() const { return (height_ + kBandRows - 1) / kBandRows; }
    // Bands [first, end) only, as draw without `still` draws them: drawn in turn,
    // a picture is draw's to the byte, whenever each piece is drawn (a screenshot
    // drawn between a page's frames).
    void drawBands(Image& target, int first, int end) const;
    // Empties the list (no background, no quads), keeping its memory.
    void clear();

private:
    void drawBand(Image& target, const StillLayers::Plan& plan, StillLayers* still, int band) const;

    int width_, height_;
    std::optional<Color4B> background_;
    std::vector<PreparedQuad> quads_;
    std::vector<std::optional<StillQuad>> still_;  // one a quad of quads_
    std::vector<RefPtr<const Texture>> textures_;
    bool readsChanging_ = false;
};

}  // namespace engine::render
