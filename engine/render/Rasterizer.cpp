#include "engine/render/Rasterizer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/Rounding.h"
#include "engine/render/Sample.h"
#include "engine/render/SampleLoops.h"
#include "engine/render/SpanBlend.h"
#include "engine/render/Texture.h"

namespace engine::render {
namespace {

constexpr double kEpsilon = 1e-6;

// Narrows [first, last) to the pixels i whose centre i + 0.5 satisfies the pair.
[[gnu::always_inline]] inline void limit(const EdgePair& e, double f0, int& first, int& last) {
    if (e.inverse == 0) {
        if (!(f0 >= e.lo && f0 < e.hi)) last = first;
        return;
    }
    const double a = (e.lo - f0) * e.inverse - 0.5, b = (e.hi - f0) * e.inverse - 0.5;
    int from, to;
    if (e.k > 0) {
        from = ceilInt(a);
        to = ceilInt(b);
    } else {
        from = floorInt(b) + 1;
        to = floorInt(a) + 1;
    }
    first = std::max(first, from);
    last = std::min(last, to);
}

// The sampled row, shared by all draws on this thread; it only ever grows.
std::vector<uint32_t>& scratchRow(int n) {
    thread_local std::vector<uint32_t> row;
    if (int(row.size()) < n) row.resize(size_t(n));
    return row;
}

// Whether the pair turns every source this colour can make (texel times colour)
// into no change at all: the source term vanishes and the target keeps a factor
// of one. A faded screen glow (black, alpha 0) is the common case.
bool leavesTargetAsItIs(Color4B c, BlendFunc f) {
    const bool black = c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
    const bool noSource = f.src == gl::ZERO || black || (f.src == gl::SRC_ALPHA && c.a == 0);
    const bool keepsTarget = f.dst == gl::ONE || (f.dst == gl::ONE_MINUS_SRC_ALPHA && c.a == 0) ||
                             (f.dst == gl::ONE_MINUS_SRC_COLOR && black);
    return noSource && keepsTarget;
}

bool isWholeTexelTranslation(const AffineTransform& t) {
    return std::fabs(t.a - 1) < kEpsilon && std::fabs(t.d - 1) < kEpsilon && std::fabs(t.b) < kEpsilon &&
           std::fabs(t.c) < kEpsilon && std::fabs(t.tx - std::round(t.tx)) < 1e-4 &&
           std::fabs(t.ty - std::round(t.ty)) < 1e-4;
}

bool finite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// What the sampler reads of a quad's texture; toTexel maps target pixels to texels.
QuadTexels quadTexels(const Image& texture, const TexturedQuad& q, const PixelRect& region,
                      const AffineTransform& toTexel, BlendFunc blend) {
    QuadTexels t;
    t.texels = texture.data();
    t.stride = size_t(texture.width()) * 4;
    t.x0 = region.x0;
    t.x1 = region.x1 - 1;
    t.y0 = region.y0;
    t.y1 = region.y1 - 1;
    // Rows a few below this one read texels about four texels on; asked for early,
    // they have arrived when those rows come.
    const double rows = std::clamp(4 / std::max(std::hypot(double(toTexel.c), double(toTexel.d)), 1e-3), 1.0, 16.0);
    const ptrdiff_t down = std::lround(rows * toTexel.d), across = std::lround(rows * toTexel.c);
    t.ahead = down * ptrdiff_t(t.stride) + across * 4;
    // A clear source changes nothing under these (a screen blend ignores alpha).
    t.skipClear = blend == BlendFunc::alphaNonPremultiplied() || blend == BlendFunc::additive();
    t.loops = sampleLoopsOfThisCpu();
    // A magnified quad whose rows run nearer the texture's columns than its rows
    // is read from the transpose, along its rows, when the quad covers more pixels
    // than the texture has texels (the glow turning through a quarter turn).
    const double du = std::fabs(toTexel.a), dv = std::fabs(toTexel.b);
    const double area = std::fabs(double(q.toTarget.determinant())) * q.width * q.height;
    const Texture* owner = q.owner && &q.owner->image() == &texture ? q.owner : nullptr;
    if (t.loops && t.loops->readsTransposed && owner && dv > du && 7 * du <= 2 && 7 * dv <= 6 &&
        double(texture.width()) * texture.height() <= area) {
        if (const Image* turned = owner->transposed(); turned && turned->width() == texture.height()) {
            t.transposed = turned->data();
            t.transposedStride = size_t(turned->width()) * 4;
            t.transposedAhead = across * ptrdiff_t(t.transposedStride) + down * 4;
        }
    }
    // Magnified or one to one (each pixel's texels within a texel of the last's):
    // the pixels over clear tiles need no sampling.
    if (t.loops && t.loops->readsClearTiles && owner && t.skipClear && du <= 1 && dv <= 1)
        t.clearTiles = &owner->clearTiles();
    return t;
}

}  // namespace

bool drawsNothing(const TexturedQuad& q, PixelRect* regionOut) {
    if (!(q.width > 0) || !(q.height > 0)) return true;
    if (!finite(q.toTarget) || !finite(q.toTexel)) return true;
    const BlendFunc blend = q.blend.isValid() ? q.blend : BlendFunc::alphaNonPremultiplied();
    if (leavesTargetAsItIs(q.color, blend)) return true;
    const double det = double(q.toTarget.a) * q.toTarget.d - double(q.toTarget.b) * q.toTarget.c;
    if (std::fabs(det) < 1e-12) return true;
    const Image* texture = q.texture && !q.texture->empty() ? q.texture : nullptr;
    if (!texture) return false;
    PixelRect region = q.region;
    region.x0 = std::clamp(region.x0, 0, texture->width());
    region.y0 = std::clamp(region.y0, 0, texture->height());
    region.x1 = std::clamp(region.x1, 0, texture->width());
    region.y1 = std::clamp(region.y1, 0, texture->height());
    if (region.empty()) return true;
    // Texel coordinates must stay well inside 16.16 fixed point.
    const Rect texBox = q.toTexel.applyRect(Rect(0, 0, q.width, q.height));
    if (std::fabs(texBox.minX()) > 16384 || std::fabs(texBox.maxX()) > 16384 || std::fabs(texBox.minY()) > 16384 ||
        std::fabs(texBox.maxY()) > 16384)
        return true;
    if (regionOut) *regionOut = region;
    return false;
}

bool replacesEveryPixel(const Image& target, const TexturedQuad& q) {
    if (target.empty() || drawsNothing(q)) return false;
    // A copy: the pair ignores the target, for this source.
    const BlendFunc blend = q.blend.isValid() ? q.blend : BlendFunc::alphaNonPremultiplied();
    const Image* texture = q.texture && !q.texture->empty() ? q.texture : nullptr;
    const bool opaque = q.color.a == 255 && (!texture || q.textureOpaque);
    if (!(blend == BlendFunc::disable() || (blend == BlendFunc::alphaNonPremultiplied() && opaque))) return false;
    // Upright and over every pixel centre.
    const AffineTransform& t = q.toTarget;
    if (t.b != 0 || t.c != 0 || t.a == 0 || t.d == 0) return false;
    const Rect box = t.applyRect(Rect(0, 0, q.width, q.height));
    return box.minX() <= 0 && box.minY() <= 0 && box.maxX() >= float(target.width()) &&
           box.maxY() >= float(target.height());
}

EdgePair::EdgePair(double k_, double lo_, double hi_)
    : k(k_), inverse(std::fabs(k_) < 1e-12 ? 0 : 1 / k_), lo(lo_), hi(hi_) {}

PixelRect uprightCoverage(const TexturedQuad& q) {
    PixelRect r;
    if (drawsNothing(q)) return r;
    // What prepareQuad and drawRows work out, for a quad whose rows all share its columns.
    const AffineTransform toQuad = q.toTarget.inverted();
    const Rect box = q.toTarget.applyRect(Rect(0, 0, q.width, q.height));
    r.x0 = floorInt(box.minX()) - 1;
    r.x1 = ceilInt(box.maxX()) + 1;
    limit(EdgePair(toQuad.a, 0.0, q.width), double(toQuad.tx), r.x0, r.x1);
    // Down the rows the quad's y is d * (j + 0.5) + ty, one row at a time.
    auto inside = [&](int j) {
        const double f = double(toQuad.d) * (j + 0.5) + toQuad.ty;
        return f >= 0.0 && f < double(q.height);
    };
    // The box's rows, less the rows whose centres lie outside: a row or two at each end.
    const int top = floorInt(box.minY()) - 1, bottom = ceilInt(box.maxY()) + 1;
    r.y0 = top;
    while (r.y0 < bottom && r.y0 < top + 4 && !inside(r.y0)) ++r.y0;
    r.y1 = bottom;
    while (r.y1 > r.y0 && r.y1 > bottom - 4 && !inside(r.y1 - 1)) --r.y1;
    if (r.x0 >= r.x1 || r.y0 >= r.y1 || !inside(r.y0) || !inside(r.y1 - 1)) r = PixelRect();
    return r;
}

void drawQuad(Image& target, const TexturedQuad& q) {
    drawQuad(target, q, PixelRect{0, 0, target.width(), target.height()});
}

void drawQuad(Image& target, const TexturedQuad& q, PixelRect clip) {
    if (target.empty()) return;
    const PreparedQuad p = prepareQuad(q, target.width(), target.height(), clip);
    drawRows(target, p, p.rowFirst, p.rowLast);
}

PreparedQuad prepareQuad(const TexturedQuad& q, int targetWidth, int targetHeight, PixelRect clip) {
    PreparedQuad p;
    PixelRect region;
    if (targetWidth <= 0 || targetHeight <= 0 || drawsNothing(q, &region)) return p;
    const BlendFunc blend = q.blend.isValid() ? q.blend : BlendFunc::alphaNonPremultiplied();

    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, targetWidth);
    clip.y1 = std::min(clip.y1, targetHeight);
    const Rect box = q.toTarget.applyRect(Rect(0, 0, q.width, q.height));
    const int rowFirst = std::max(clip.y0, int(std::floor(std::max(box.minY(), -1e7f))));
    const int rowLast = std::min(clip.y1, int(std::ceil(std::min(box.maxY(), 1e7f))));
    if (rowFirst >= rowLast || clip.empty()) return p;

    // Pixel space back to quad space, and on to texel space.
    const AffineTransform toQuad = q.toTarget.inverted();
    const AffineTransform toTexel = q.toTexel * toQuad;

    if (const Image* texture = q.texture && !q.texture->empty() ? q.texture : nullptr) {
        p.textured = true;
        p.direct = isWholeTexelTranslation(toTexel);
        p.region = region;
        p.texels = quadTexels(*texture, q, region, toTexel, blend);
        p.du = toFixed(toTexel.a);
        p.dv = toFixed(toTexel.b);
        p.invDu = p.du ? 1.0 / p.du : 0;
        p.invDv = p.dv ? 1.0 / p.dv : 0;
    }
    p.rowFirst = rowFirst;
    p.rowLast = rowLast;
    p.x0 = clip.x0;
    p.x1 = clip.x1;
    p.toQuad = toQuad;
    p.toTexel = toTexel;
    p.acrossWidth = EdgePair(toQuad.a, 0.0, q.width);
    p.acrossHeight = EdgePair(toQuad.b, 0.0, q.height);
    p.color = q.color;
    p.blend = blend;
    p.blendRow = SpanBlender(q.color, blend, q.textureOpaque);
    return p;
}

void drawRows(Image& target, const PreparedQuad& p, int rowFrom, int rowTo) {
    rowFrom = std::max(rowFrom, p.rowFirst);
    rowTo = std::min(rowTo, p.rowLast);
    if (rowFrom >= rowTo) return;
    const QuadTexels& texels = p.texels;
    const AffineTransform& toQuad = p.toQuad;
    const AffineTransform& toTexel = p.toTexel;
    uint32_t* row = p.textured ? scratchRow(p.x1 - p.x0).data() : nullptr;

    for (int j = rowFrom; j < rowTo; ++j) {
        const double cy = j + 0.5;
        int first = p.x0, last = p.x1;
        // Quad coordinates along this row: f(x) = f0 + k * x.
        limit(p.acrossWidth, double(toQuad.c) * cy + toQuad.tx, first, last);
        limit(p.acrossHeight, double(toQuad.d) * cy + toQuad.ty, first, last);
        if (first >= last) continue;
        const int n = last - first;
        uint8_t* dst = target.row(j) + size_t(first) * 4;
        if (!p.textured) {
            blendSolidSpan(dst, n, p.color, p.blend);
            continue;
        }
        const double cx = first + 0.5;
        const double u = double(toTexel.a) * cx + double(toTexel.c) * cy + toTexel.tx;
        const double v = double(toTexel.b) * cx + double(toTexel.d) * cy + toTexel.ty;
        if (p.direct) {
            const int tx = floorInt(u), ty = floorInt(v);
            if (ty >= p.region.y0 && ty < p.region.y1 && tx >= p.region.x0 && tx + n <= p.region.x1) {
                p.blendRow(dst, texels.texels + size_t(ty) * texels.stride + size_t(tx) * 4, n);
                continue;
            }
        }
        sampleBilinear(row, texels, toFixed(u - 0.5), toFixed(v - 0.5), p.du, p.dv, p.invDu, p.invDv, n);
        p.blendRow(dst, reinterpret_cast<const uint8_t*>(row), n);
    }
}

}  // namespace engine::render
