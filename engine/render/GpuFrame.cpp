#include "engine/render/GpuFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/View.h"

namespace engine::render {

namespace {

// Slack for layers laid exactly on the design area's edges (float sums).
constexpr float kEdge = 1e-3f;
// Steps a pixel of the grid turned quads' corners are put on.
constexpr float kGrid = 16;

uint16_t texelIndex(int i) { return uint16_t(std::clamp(i, 0, 65535)); }

}  // namespace

ScreenPlacement ScreenPlacement::of(const View& view) {
    ScreenPlacement p;
    const Size frame = view.getFrameSize();
    const Rect viewport = view.getViewportRect();
    p.width = std::max(1, int(std::lround(frame.width)));
    p.height = std::max(1, int(std::lround(frame.height)));
    p.scale = view.getScale();
    p.left = viewport.minX();
    p.top = frame.height - viewport.maxY();  // the view counts up from the bottom
    p.designWidth = view.getDesignResolutionSize().width;
    p.designHeight = view.getDesignResolutionSize().height;
    return p;
}

ScreenPlacement ScreenPlacement::exact(int width, int height) {
    ScreenPlacement p;
    p.width = width;
    p.height = height;
    p.designWidth = float(width);
    p.designHeight = float(height);
    return p;
}

bool ScreenPlacement::hasBands() const {
    return float(width) - scale * designWidth > 1 || float(height) - scale * designHeight > 1;
}

void GpuFrame::begin(const ScreenPlacement& placement, bool fillBands) {
    placement_ = placement;
    fill_ = fillBands;
    const float s = placement.scale > 0 ? placement.scale : 1;
    visible_ = Rect(-placement.left / s, -placement.top / s, float(placement.width) / s, float(placement.height) / s);
    vertices_.clear();
    batches_.clear();
    lastClip_ = Clip::Any;
}

PixelRect GpuFrame::designArea() const {
    const ScreenPlacement& p = placement_;
    return {int(std::lround(p.left)), int(std::lround(p.top)), int(std::lround(p.left + p.scale * p.designWidth)),
            int(std::lround(p.top + p.scale * p.designHeight))};
}

void GpuFrame::add(const QuadList& list) {
    for (const TexturedQuad& q : list.quads()) add(q);
}

void GpuFrame::add(const TexturedQuad& q) {
    PixelRect region;
    if (drawsNothing(q, &region)) return;
    // The GPU keeps textures by the object that owns their pixels.
    if (q.texture && !q.texture->empty() && (!q.owner || &q.owner->image() != q.texture)) return;
    const float w = placement_.designWidth, h = placement_.designHeight;
    const Rect box = q.toTarget.applyRect(Rect(0, 0, q.width, q.height));
    const bool bands = fill_ && placement_.hasBands();
    const bool tall = bands && visible_.size.height > h, wide = bands && visible_.size.width > w;
    const bool spansWidth = box.minX() <= kEdge && box.maxX() >= w - kEdge;
    const bool spansHeight = box.minY() <= kEdge && box.maxY() >= h - kEdge;
    if ((tall && spansHeight) || (wide && spansWidth)) return carry(q, box, region);
    const bool inside =
        box.minX() >= -kEdge && box.minY() >= -kEdge && box.maxX() <= w + kEdge && box.maxY() <= h + kEdge;
    if (inside) return emit(q, q.toTarget, region, Clip::Any);
    const bool meetsDesign = box.maxX() > 0 && box.minX() < w && box.maxY() > 0 && box.minY() < h;
    if (meetsDesign) emit(q, q.toTarget, region, bands ? Clip::Design : Clip::Any);
}

void GpuFrame::carry(const TexturedQuad& q, const Rect& box, const PixelRect& region) {
    const AffineTransform& t = q.toTarget;
    // A turned layer (the play's glow) is big enough to reach into the bands by itself.
    if (t.b != 0 || t.c != 0) return emit(q, t, region, Clip::Surface);
    // Upright: made longer to the surface's edges along the bands, its texels
    // clamped to its frame, so that its edge texels carry it on.
    const float h = placement_.designHeight, w = placement_.designWidth;
    float x0 = 0, x1 = q.width, y0 = 0, y1 = q.height;
    if (visible_.size.height > h && box.minY() <= kEdge && box.maxY() >= h - kEdge) {
        const float a = (visible_.minY() - t.ty) / t.d, b = (visible_.maxY() - t.ty) / t.d;
        y0 = std::min(y0, std::min(a, b));
        y1 = std::max(y1, std::max(a, b));
    }
    if (visible_.size.width > w && box.minX() <= kEdge && box.maxX() >= w - kEdge) {
        const float a = (visible_.minX() - t.tx) / t.a, b = (visible_.maxX() - t.tx) / t.a;
        x0 = std::min(x0, std::min(a, b));
        x1 = std::max(x1, std::max(a, b));
    }
    TexturedQuad longer = q;
    longer.toTarget = t * AffineTransform::translation(x0, y0);
    longer.toTexel = q.toTexel * AffineTransform::translation(x0, y0);
    longer.width = x1 - x0;
    longer.height = y1 - y0;
    emit(longer, longer.toTarget, region, Clip::Surface);
}

void GpuFrame::emit(const TexturedQuad& q, const AffineTransform& toDesign, const PixelRect& region, Clip clip) {
    // Corners on the surface and in quad space.
    Vec2 surface[4], quad[4] = {{0, 0}, {q.width, 0}, {0, q.height}, {q.width, q.height}};
    const ScreenPlacement& p = placement_;
    const AffineTransform toSurface = AffineTransform::make(p.scale, 0, 0, p.scale, p.left, p.top) * toDesign;
    if (toSurface.b == 0 && toSurface.c == 0) {
        // Upright: edges on the pixels' own boundaries, round the pixels the CPU
        // renderer draws, so no edge is left to the GPU's rounding.
        TexturedQuad onSurface = q;
        onSurface.toTarget = toSurface;
        PixelRect cover = uprightCoverage(onSurface);
        cover.x0 = std::max(cover.x0, -1);
        cover.y0 = std::max(cover.y0, -1);
        cover.x1 = std::min(cover.x1, p.width + 1);
        cover.y1 = std::min(cover.y1, p.height + 1);
        if (cover.empty()) return;
        const float xs[2] = {float(cover.x0), float(cover.x1)}, ys[2] = {float(cover.y0), float(cover.y1)};
        for (int i = 0; i < 4; ++i) {
            surface[i] = Vec2(xs[i & 1], ys[i >> 1]);
            quad[i] = Vec2(float((double(surface[i].x) - toSurface.tx) / toSurface.a),
                           float((double(surface[i].y) - toSurface.ty) / toSurface.d));
        }
    } else {
        // Turned: corners on a grid of 1/16 pixel, the coarsest a GPU may snap
        // them to, and their texels where the quad's own mapping puts them there.
        // The GPU then moves no corner, and the texels it interpolates between
        // them are the quad's own at every pixel (the mapping is affine), whatever
        // its sub-pixel precision; only an edge may move, by 1/32 pixel at most.
        const AffineTransform back = toSurface.inverted();
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = toSurface.apply(quad[i]);
            surface[i] = Vec2(std::round(p.x * kGrid) / kGrid, std::round(p.y * kGrid) / kGrid);
            quad[i] = back.apply(surface[i]);
        }
    }

    const bool textured = q.texture && !q.texture->empty();
    const Texture* texture = textured ? q.owner : nullptr;
    const BlendFunc blend = q.blend.isValid() ? q.blend : BlendFunc::alphaNonPremultiplied();
    // The unit the quad's texture has in the last batch, or the one it would take.
    auto unitIn = [texture](const GpuBatch& b) {
        if (!texture) return 0;
        for (int i = 0; i < b.textureCount; ++i)
            if (b.textures[i] == texture) return i;
        return b.textureCount;
    };
    const bool large = texture && std::fabs(double(toDesign.determinant())) * q.width * q.height >=
                                      0.25 * double(p.designWidth) * p.designHeight;
    auto takes = [&](const GpuBatch& b) {
        const int unit = unitIn(b);
        if (unit < b.textureCount) return true;  // its texture is there already
        return unit < kTexturesABatch && (unit == 0 || (!large && !b.large));
    };
    const bool joins = !batches_.empty() && batches_.back().blend == blend && takes(batches_.back()) &&
                       (clip == Clip::Any || lastClip_ == Clip::Any || lastClip_ == clip);
    if (!joins) {
        GpuBatch b;
        b.blend = blend;
        b.firstQuad = quads();
        batches_.push_back(b);
        lastClip_ = Clip::Any;
    }
    GpuBatch& b = batches_.back();
    ++b.quads;
    const int unit = unitIn(b);
    if (texture && unit == b.textureCount) b.textures[b.textureCount++] = texture;
    b.large = b.large || large;
    if (lastClip_ == Clip::Any) lastClip_ = clip;
    b.clipToDesign = lastClip_ == Clip::Design;
    for (int i = 0; i < 4; ++i) {
        GpuVertex v;
        v.x = surface[i].x;
        v.y = surface[i].y;
        if (textured) {
            const Vec2 t = q.toTexel.apply(quad[i]);
            v.u = t.x;
            v.v = t.y;
            v.region[0] = texelIndex(region.x0);
            v.region[1] = texelIndex(region.y0);
            v.region[2] = texelIndex(region.x1);
            v.region[3] = texelIndex(region.y1);
        } else {
            v.u = v.v = 0;
            v.region[0] = v.region[1] = v.region[2] = v.region[3] = 0;
        }
        v.color[0] = q.color.r;
        v.color[1] = q.color.g;
        v.color[2] = q.color.b;
        v.color[3] = q.color.a;
        v.unit = uint8_t(unit);
        vertices_.push_back(v);
    }
}

}  // namespace engine::render
