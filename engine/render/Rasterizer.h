// The quad rasteriser: fills the pixels of one affine quad in a target image with
// a bilinear-filtered (or plain white) source, tint times opacity and one blend
// function. Pixels whose centre lies inside the quad are drawn; everything is
// clipped to the target. No allocation per pixel, no virtual call in the loops.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Image.h"
#include "engine/render/Sample.h"
#include "engine/render/SpanBlend.h"

namespace engine::render {

class Texture;

// A rectangle of whole pixels or texels; x1, y1 exclusive.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    constexpr bool empty() const { return x1 <= x0 || y1 <= y0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

struct TexturedQuad {
    // Quad space is [0,width] x [0,height] with y up; toTarget maps it to target
    // pixels (x right, y down, pixel (i, j) covering [i, i+1] x [j, j+1]).
    AffineTransform toTarget;
    float width = 0, height = 0;
    // null: a plain white quad (then only the colour counts).
    const Image* texture = nullptr;
    bool textureOpaque = false;  // every texel has alpha 255
    // The texture `texture` is the image of, when there is one: its cached forms
    // (the transpose) may serve the sampler.
    const Texture* owner = nullptr;
    // Quad space to texel coordinates (u right, v down, texel centres at +0.5).
    AffineTransform toTexel;
    // The texels the filter may read; reads beyond are clamped to its edge, so a
    // frame of a sheet never bleeds into its neighbours.
    PixelRect region;
    Color4B color = Color4B(255, 255, 255, 255);  // tint and opacity
    BlendFunc blend;
};

// Whether the quad leaves every target as it is: no area, a transform that is not
// finite or folds it flat, a colour its blend pair ignores, a texture frame with no
// texels or mapped beyond the sampler's range. Both back ends skip such quads.
// Otherwise `region` (when given) gets the texels the filter may read, clamped
// to the texture.
bool drawsNothing(const TexturedQuad& quad, PixelRect* region = nullptr);

// The pixels an upright quad (toTarget neither turns nor skews it) covers by the
// rule above, computed as drawing it does, unclipped: columns [x0, x1), rows
// [y0, y1). A GPU given these whole-pixel edges draws exactly these pixels,
// where the quad's own edges passing within its sub-pixel grid of a pixel
// centre could fall on either side.
PixelRect uprightCoverage(const TexturedQuad& quad);

// Whether drawing the quad sets every pixel of target to a value that does not
// depend on what was there (an opaque picture or rectangle over all of it, drawn
// as a copy); what the frame held before may then go unwritten.
bool replacesEveryPixel(const Image& target, const TexturedQuad& quad);

// Draws the quad into target, limited to clip (clamped to the target).
void drawQuad(Image& target, const TexturedQuad& quad, PixelRect clip);
void drawQuad(Image& target, const TexturedQuad& quad);

// One quad along a target row: f(x) = f0 + k * x must stay in [lo, hi).
struct EdgePair {
    double k = 0, inverse = 0, lo = 0, hi = 0;
    EdgePair() = default;
    EdgePair(double k_, double lo_, double hi_);
};

// A quad worked out once for a target of one size (its rows and columns, the
// sampler's texels, the blend loop), then drawn a band of rows at a time: the frame
// band by band, a render target on the worker. It reads its texture's pixels (and
// their transpose) by plain pointers, which must stay as they are until it has been
// drawn; preparing it makes the texture's cached forms it needs.
struct PreparedQuad {
    int rowFirst = 0, rowLast = 0;  // the rows it may touch, last exclusive; none: draws nothing
    int x0 = 0, x1 = 0;             // the clip's columns
    AffineTransform toQuad;         // target pixels to quad space
    AffineTransform toTexel;        // target pixels to texels
    EdgePair acrossWidth, acrossHeight;
    bool textured = false;
    bool direct = false;  // texels map one to one onto pixels
    PixelRect region;     // the texels it may read, clamped to the texture
    QuadTexels texels;
    int32_t du = 0, dv = 0;
    double invDu = 0, invDv = 0;
    Color4B color;
    BlendFunc blend;
    SpanBlender blendRow{Color4B(255, 255, 255, 255), BlendFunc(), false};

    bool drawsNothing() const { return rowFirst >= rowLast; }
};

PreparedQuad prepareQuad(const TexturedQuad& quad, int targetWidth, int targetHeight, PixelRect clip);
// Draws the quad's rows in [rowFrom, rowTo) into target (of the size it was
// prepared for).
void drawRows(Image& target, const PreparedQuad& quad, int rowFrom, int rowTo);

}  // namespace engine::render
