/*
 * Owns a cairo surface and its context, and turns the finished drawing into PNG pixels. A program
 * sets the picture scale first, usually through the command line; each canvas copies it when built
 * and works in points from then on. Saving reads the premultiplied words back, converts them as
 * the alpha mode asks, and hands them to the PNG writer. For straight alpha, colour is also spread
 * into transparent pixels near the ink.
 */
#include "tools/assetgen/common/Canvas.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/common/Png.h"

namespace assetgen {

namespace {
int g_scale = 1;
}

// Call this before building canvases: a canvas keeps the scale it was built with, so a later
// change does not reach it.
void setPictureScale(int scale) { g_scale = scale; }
int pictureScale() { return g_scale; }

bool readPictureArguments(int argc, char** argv, std::string& outDir) {
    const bool scaled = argc == 4 && std::string(argv[2]) == "--scale";
    // Just two shapes pass: the folder alone, or the folder with --scale and exactly 1 or 2. On
    // failure outDir and the scale stay as they were.
    if ((argc != 2 && !scaled) || (scaled && std::string(argv[3]) != "1" && std::string(argv[3]) != "2")) {
        std::fprintf(stderr, "usage: %s <resources-dir> [--scale 1|2]\n", argv[0]);
        return false;
    }
    outDir = argv[1];
    setPictureScale(scaled ? std::atoi(argv[3]) : 1);
    return true;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      scale_(g_scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * g_scale, height * g_scale)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    if (scale_ != 1) cairo_scale(cr_, scale_, scale_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::vector<uint8_t> Canvas::rgba(AlphaMode mode) {
    // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int w = pixelsWide(), h = pixelsHigh();
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by cairo's stride, which may be wider than the visible pixels; the
        // output rows are tightly packed.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* o = out.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x, o += 4) {
            // Cairo keeps ARGB premultiplied in a native-endian word.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else if (mode == AlphaMode::ColourTimesAlpha) {
                o[0] = uint8_t(r);
                o[1] = uint8_t(g);
                o[2] = uint8_t(b);
                o[3] = uint8_t(a);
            } else {
                // Divides the alpha back out, rounding to nearest: r 64 at a 128 gives (16320 +
                // 64) / 128 = 128. The a == 0 branch above keeps this from dividing by zero.
                o[0] = uint8_t((r * 255 + a / 2) / a);
                o[1] = uint8_t((g * 255 + a / 2) / a);
                o[2] = uint8_t((b * 255 + a / 2) / a);
                o[3] = uint8_t(a);
            }
        }
    }
    if (mode == AlphaMode::Straight) bleedTransparentEdges(out, w, h);
    return out;
}

bool Canvas::save(const std::string& path, AlphaMode mode) {
    return writePng(path, pixelsWide(), pixelsHigh(), rgba(mode));
}

void bleedTransparentEdges(std::vector<uint8_t>& px, int w, int h, int passes) {
    std::vector<uint8_t> filled(size_t(w) * h);
    for (size_t i = 0; i < filled.size(); ++i) filled[i] = px[i * 4 + 3] > 0;
    std::vector<uint8_t> next;
    for (int pass = 0; pass < passes; ++pass) {
        // New pixels are marked in a copy, so they feed their neighbours only from the next pass
        // on. Colour thus grows one pixel a pass, whatever the scan order.
        next = filled;
        bool changed = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                if (filled[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = size_t(ny) * w + nx;
                        if (!filled[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += px[j * 4 + c];
                        ++n;
                    }
                }
                if (n == 0) continue;
                // Rounded mean of the filled neighbours. Alpha is left at 0, so the pixel stays
                // invisible.
                for (int c = 0; c < 3; ++c) px[i * 4 + c] = uint8_t((sum[c] + n / 2) / n);
                next[i] = 1;
                changed = true;
            }
        }
        filled.swap(next);
        if (!changed) break;
    }
}

}  // namespace assetgen
