// A frame as a GPU draws it: the gathered quads turned into vertices on the
// surface's own pixels and cut into batches of consecutive quads that share a
// blend pair and a clip and read at most kTexturesABatch textures between them
// (each bound to a texture unit of its own, the vertex naming its unit), so that
// a frame takes a handful of draw calls.
// Where the surface is taller or wider than the design area, the bands beside it
// show the scene carried on: the layers that span the design area (backdrops,
// veils, full-width bands) are carried into them, their edge texels drawn on to
// the surface's edges (a sky goes on as sky, a floor as floor), and everything
// else is cut at the design area (what the game keeps out of sight off the
// screen stays out of sight). No GL here: the back end in render/gl only uploads
// and draws what this made.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/QuadList.h"

namespace engine {
class View;
}

namespace engine::render {

// Where the design area lies on a surface of device pixels (x right, y down).
struct ScreenPlacement {
    int width = config::kDesignWidth, height = config::kDesignHeight;  // the surface
    float scale = 1;                                                   // device pixels a design point
    float left = 0, top = 0;                                           // the design area's top-left corner
    float designWidth = config::kDesignWidth, designHeight = config::kDesignHeight;

    // As the view shows the design area (show-all), the same transform its
    // touches are mapped back through.
    static ScreenPlacement of(const View& view);
    // The design area one to one on a surface of its own size.
    static ScreenPlacement exact(int width, int height);

    // A design pixel (y down from the design area's top) on the surface.
    Vec2 toSurface(Vec2 designPixel) const { return {left + scale * designPixel.x, top + scale * designPixel.y}; }
    // Whether some of the surface lies outside the design area.
    bool hasBands() const;
};

struct GpuVertex {
    float x, y;  // surface pixels
    float u, v;  // texels, centres at +0.5
    // The texels the filter may read, x0 y0 x1 y1 (x1 exclusive); all 0 for a
    // plain quad, which draws its colour.
    uint16_t region[4];
    uint8_t color[4];  // straight RGBA
    uint8_t unit = 0;  // the batch's texture it reads (its place in GpuBatch::textures)
    uint8_t unused[3] = {};
};

// Textures a batch may read: the texture units every OpenGL ES 2 GPU has.
constexpr int kTexturesABatch = 8;

struct GpuBatch {
    const Texture* textures[kTexturesABatch] = {};  // bound to units 0, 1, ...
    int textureCount = 0;                           // 0: plain quads only
    // Holds a quad over a quarter of the design area or more: then no second
    // texture joins, so its many pixels read one (see GlRenderer's programs).
    bool large = false;
    BlendFunc blend;
    bool clipToDesign = false;  // scissored to the design area
    uint32_t firstQuad = 0, quads = 0;
};

class GpuFrame {
public:
    // Starts a frame for the surface; with fillBands the bands carry the scene on,
    // without they stay black (the design area clips everything).
    void begin(const ScreenPlacement& placement, bool fillBands);
    // Adds a picture's quads (in design pixels, 640 x 960 y down, as the
    // renderer gathers them) over what was added before.
    void add(const QuadList& list);
    void add(const TexturedQuad& quadInDesignPixels);

    const ScreenPlacement& placement() const { return placement_; }
    bool fillsBands() const { return fill_; }
    // The design area on the surface in whole pixels: x0, y0 (top), x1, y1.
    PixelRect designArea() const;
    const std::vector<GpuVertex>& vertices() const { return vertices_; }  // four a quad
    const std::vector<GpuBatch>& batches() const { return batches_; }
    uint32_t quads() const { return uint32_t(vertices_.size() / 4); }

private:
    enum class Clip { Any, Design, Surface };
    void emit(const TexturedQuad& q, const AffineTransform& toDesign, const PixelRect& region, Clip clip);
    void carry(const TexturedQuad& q, const Rect& box, const PixelRect& region);

    ScreenPlacement placement_;
    bool fill_ = true;
    Rect visible_;  // the surface in design pixels
    std::vector<GpuVertex> vertices_;
    std::vector<GpuBatch> batches_;
    Clip lastClip_ = Clip::Any;  // what the last batch needs
};

}  // namespace engine::render
