#include "engine/render/Rasterizer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/SpanBlend.h"

namespace engine::render {
namespace {

constexpr double kEpsilon = 1e-6;

// Narrows [first, last) to the pixels i whose centre i + 0.5 satisfies
// lo <= f0 + k * (i + 0.5) < hi.
void limitSpan(double f0, double k, double lo, double hi, int& first, int& last) {
    if (std::fabs(k) < 1e-12) {
        if (!(f0 >= lo && f0 < hi)) last = first;
        return;
    }
    double a = (lo - f0) / k - 0.5, b = (hi - f0) / k - 0.5;
    int from, to;
    if (k > 0) {
        from = int(std::ceil(a));
        to = int(std::ceil(b));
    } else {
        from = int(std::floor(b)) + 1;
        to = int(std::floor(a)) + 1;
    }
    first = std::max(first, from);
    last = std::min(last, to);
}

// Bilinear blend of two packed RGBA pixels, two channels per multiply.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w + 0x00800080u;
    const uint32_t ag = ((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u;
    return ((rb >> 8) & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

// Samples n pixels along a row, u and v in 16.16 texel coordinates already moved
// by half a texel so that the integer part names the upper-left texel.
void sampleBilinear(uint32_t* out, const Image& texture, const PixelRect& region, int32_t u, int32_t v,
                    int32_t du, int32_t dv, int n) {
    const uint32_t* texels = reinterpret_cast<const uint32_t*>(texture.data());
    const int stride = texture.width();
    const int rx0 = region.x0, rx1 = region.x1 - 1, ry0 = region.y0, ry1 = region.y1 - 1;
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const int xi = u >> 16, yi = v >> 16;
        const uint32_t wx = ((uint32_t(u) & 0xffffu) + 128) >> 8;
        const uint32_t wy = ((uint32_t(v) & 0xffffu) + 128) >> 8;
        const int x0 = std::clamp(xi, rx0, rx1), x1 = std::clamp(xi + 1, rx0, rx1);
        const int y0 = std::clamp(yi, ry0, ry1), y1 = std::clamp(yi + 1, ry0, ry1);
        const uint32_t* r0 = texels + size_t(y0) * stride;
        const uint32_t* r1 = texels + size_t(y1) * stride;
        const uint32_t top = lerpPixel(r0[x0], r0[x1], wx);
        const uint32_t bottom = lerpPixel(r1[x0], r1[x1], wx);
        out[i] = lerpPixel(top, bottom, wy);
    }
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

// Scratch row shared by all draws on this thread; it only ever grows.
std::vector<uint32_t>& scratchRow(int n) {
    thread_local std::vector<uint32_t> row;
    if (int(row.size()) < n) row.resize(size_t(n));
    return row;
}

}  // namespace

void drawQuad(Image& target, const TexturedQuad& q) {
    drawQuad(target, q, PixelRect{0, 0, target.width(), target.height()});
}

void drawQuad(Image& target, const TexturedQuad& q, PixelRect clip) {
    if (target.empty() || !(q.width > 0) || !(q.height > 0)) return;
    if (!finite(q.toTarget) || !finite(q.toTexel)) return;
    const BlendFunc blend = q.blend.isValid() ? q.blend : BlendFunc::alphaNonPremultiplied();
    // Fully transparent sources leave the normal and additive pairs without effect.
    if (q.color.a == 0 && (blend == BlendFunc::alphaNonPremultiplied() || blend == BlendFunc::additive())) return;
    const double det = double(q.toTarget.a) * q.toTarget.d - double(q.toTarget.b) * q.toTarget.c;
    if (std::fabs(det) < 1e-12) return;

    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, target.width());
    clip.y1 = std::min(clip.y1, target.height());
    const Rect box = q.toTarget.applyRect(Rect(0, 0, q.width, q.height));
    const int rowFirst = std::max(clip.y0, int(std::floor(std::max(box.minY(), -1e7f))));
    const int rowLast = std::min(clip.y1, int(std::ceil(std::min(box.maxY(), 1e7f))));
    if (rowFirst >= rowLast || clip.empty()) return;

    // Pixel space back to quad space, and on to texel space.
    const AffineTransform toQuad = q.toTarget.inverted();
    const AffineTransform toTexel = q.toTexel * toQuad;

    const Image* texture = q.texture && !q.texture->empty() ? q.texture : nullptr;
    PixelRect region = q.region;
    if (texture) {
        region.x0 = std::clamp(region.x0, 0, texture->width());
        region.y0 = std::clamp(region.y0, 0, texture->height());
        region.x1 = std::clamp(region.x1, 0, texture->width());
        region.y1 = std::clamp(region.y1, 0, texture->height());
        if (region.empty()) return;
        // Texel coordinates must stay well inside 16.16 fixed point.
        const Rect texBox = q.toTexel.applyRect(Rect(0, 0, q.width, q.height));
        if (std::fabs(texBox.minX()) > 16384 || std::fabs(texBox.maxX()) > 16384 ||
            std::fabs(texBox.minY()) > 16384 || std::fabs(texBox.maxY()) > 16384)
            return;
    }
    const bool direct = texture && isWholeTexelTranslation(toTexel);
    const int32_t du = int32_t(std::lround(double(toTexel.a) * 65536.0));
    const int32_t dv = int32_t(std::lround(double(toTexel.b) * 65536.0));

    for (int j = rowFirst; j < rowLast; ++j) {
        const double cy = j + 0.5;
        int first = clip.x0, last = clip.x1;
        // Quad coordinates along this row: f(x) = f0 + k * x.
        limitSpan(double(toQuad.c) * cy + toQuad.tx, toQuad.a, 0.0, q.width, first, last);
        limitSpan(double(toQuad.d) * cy + toQuad.ty, toQuad.b, 0.0, q.height, first, last);
        if (first >= last) continue;
        const int n = last - first;
        uint8_t* dst = target.row(j) + size_t(first) * 4;
        if (!texture) {
            blendSolidSpan(dst, n, q.color, blend);
            continue;
        }
        const double cx = first + 0.5;
        const double u = double(toTexel.a) * cx + double(toTexel.c) * cy + toTexel.tx;
        const double v = double(toTexel.b) * cx + double(toTexel.d) * cy + toTexel.ty;
        if (direct) {
            const int tx = int(std::floor(u)), ty = int(std::floor(v));
            if (ty >= region.y0 && ty < region.y1 && tx >= region.x0 && tx + n <= region.x1) {
                blendSpan(dst, texture->row(ty) + size_t(tx) * 4, n, q.color, blend, q.textureOpaque);
                continue;
            }
        }
        std::vector<uint32_t>& row = scratchRow(n);
        sampleBilinear(row.data(), *texture, region, int32_t(std::lround((u - 0.5) * 65536.0)),
                       int32_t(std::lround((v - 0.5) * 65536.0)), du, dv, n);
        blendSpan(dst, reinterpret_cast<const uint8_t*>(row.data()), n, q.color, blend, q.textureOpaque);
    }
}

}  // namespace engine::render
