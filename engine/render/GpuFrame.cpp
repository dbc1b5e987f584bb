#include "engine/render/GpuFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/View.h"

namespace engine::render {

namespace {

// Slack for layers laid exactly on the design area's edges (float sums).
constexpr float kEdge = 1e-3f;
// Mirrored copies a layer takes at most on each side (a band wider than the layer
// itself needs more than one).
constexpr int kMaxCopies = 8;

AffineTransform mirrorY(float at) { return AffineTransform::make(1, 0, 0, -1, 0, 2 * at); }
AffineTransform mirrorX(float at) { return AffineTransform::make(-1, 0, 0, 1, 2 * at, 0); }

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
    emit(q, q.toTarget, region, Clip::Surface);
    // A turned layer (the play's glow) is big enough to reach into the bands by itself.
    if (q.toTarget.b != 0 || q.toTarget.c != 0) return;
    const float h = placement_.designHeight, w = placement_.designWidth;
    if (visible_.size.height > h && box.minY() <= kEdge && box.maxY() >= h - kEdge) {
        const float span = box.size.height;
        AffineTransform t = q.toTarget;
        float edge = box.minY();
        for (int k = 0; k < kMaxCopies && edge > visible_.minY(); ++k, edge -= span) {
            t = mirrorY(edge) * t;
            emit(q, t, region, Clip::Surface);
        }
        t = q.toTarget;
        edge = box.maxY();
        for (int k = 0; k < kMaxCopies && edge < visible_.maxY(); ++k, edge += span) {
            t = mirrorY(edge) * t;
            emit(q, t, region, Clip::Surface);
        }
    }
    if (visible_.size.width > w && box.minX() <= kEdge && box.maxX() >= w - kEdge) {
        const float span = box.size.width;
        AffineTransform t = q.toTarget;
        float edge = box.minX();
        for (int k = 0; k < kMaxCopies && edge > visible_.minX(); ++k, edge -= span) {
            t = mirrorX(edge) * t;
            emit(q, t, region, Clip::Surface);
        }
        t = q.toTarget;
        edge = box.maxX();
        for (int k = 0; k < kMaxCopies && edge < visible_.maxX(); ++k, edge += span) {
            t = mirrorX(edge) * t;
            emit(q, t, region, Clip::Surface);
        }
    }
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
        for (int i = 0; i < 4; ++i) surface[i] = toSurface.apply(quad[i]);
    }

    const bool textured = q.texture && !q.texture->empty();
    const Texture* texture = textured ? q.owner : nullptr;
    const BlendFunc blend = q.blend.isValid() ? q.blend : BlendFunc::alphaNonPremultiplied();
    const bool joins = !batches_.empty() && batches_.back().blend == blend &&
                       (!batches_.back().texture || !texture || batches_.back().texture == texture) &&
                       (clip == Clip::Any || lastClip_ == Clip::Any || lastClip_ == clip);
    if (joins) {
        GpuBatch& b = batches_.back();
        ++b.quads;
        if (!b.texture) b.texture = texture;
        if (lastClip_ == Clip::Any) lastClip_ = clip;
        b.clipToDesign = lastClip_ == Clip::Design;
    } else {
        batches_.push_back({texture, blend, clip == Clip::Design, quads(), 1});
        lastClip_ = clip;
    }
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
        vertices_.push_back(v);
    }
}

}  // namespace engine::render
