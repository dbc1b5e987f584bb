#include "engine/render/Image.h"
#include "engine/render/ImageFiles.h"
#include "engine/platform/ReadFile.h"
#include "engine/platform/WriteFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine::render {
namespace {

// The JPEG decoder copies each Huffman table's codes into fixed arrays of 256
// without checking the counts a file declares, so a damaged table writes past
// them. Every table stb could read starts at an FF C4 marker; checking each one
// found anywhere in the file (not only where a marker walk would land) leaves no
// way past this check.
bool jpegHuffmanTablesFit(const uint8_t* bytes, size_t size) {
    for (size_t p = 0; p + 1 < size; ++p) {
        if (bytes[p] != 0xFF || bytes[p + 1] != 0xC4) continue;
        size_t at = p + 2;
        if (at + 2 > size) return true;  // no length: the decoder refuses it
        long left = long(bytes[at]) << 8 | bytes[at + 1];
        left -= 2;
        at += 2;
        // Past the end the decoder reads zeros, so a table cut short still counts.
        while (left > 0 && at < size) {
            unsigned codes = 0;
            for (size_t i = 1; i <= 16 && at + i < size; ++i) codes += bytes[at + i];
            if (codes > 256) return false;
            at += 17 + codes;
            left -= 17 + long(codes);
        }
    }
    return true;
}

// What the JPEG decoder will meet, found by walking the markers the way it does.
// Two of its paths misread memory on damaged files: a Huffman table that a scan
// names but no DHT segment defined holds whatever was in memory before (the
// symbols it yields index past the table), and the progressive path reads past
// one of its tables on some files (found by fuzzing, and only with the heap in
// certain states, so no check of the file can rule it out; the game ships no
// JPEG and never reads its own screenshot back, so those are refused).
struct JpegWalk {
    bool progressive = false;     // the frame the decoder takes is progressive
    bool undefinedTable = false;  // a scan uses a table no DHT defined before it
};

// Before the frame header the decoder skips any bytes between segments up to the
// next FF (a frame marker after padding counts: found by fuzzing, where a walk
// that stopped at the padding let a progressive frame through); after it, a byte
// that is not a marker makes the decoder give up, and the walk stops too. Where
// the walk stops, the decoder gives up at or before the same place.
JpegWalk walkJpeg(const uint8_t* b, size_t n) {
    constexpr int kNone = 0xFF;  // the decoder's "no marker here"
    JpegWalk walk;
    size_t p = 0;
    auto get8 = [&]() -> int { return p < n ? b[p++] : 0; };  // zeros past the end, as the decoder reads
    auto get16 = [&] {
        const int high = get8();
        return high << 8 | get8();
    };
    auto marker = [&]() -> int {
        int x = get8();
        if (x != 0xFF) return kNone;
        while (x == 0xFF) x = get8();  // fill bytes
        return x;
    };
    bool defined[2][4] = {};
    // A segment the decoder reads before or between scans; false where it refuses it.
    auto segment = [&](int m) {
        if (m == 0xDD) return get16() == 4 && (get16(), true);  // DRI
        const bool known = m == 0xDB || m == 0xC4 || (m >= 0xE0 && m <= 0xEF) || m == 0xFE;
        if (!known) return false;
        const size_t start = p;
        const int length = get16();
        if (length < 2) return false;
        const size_t end = start + size_t(length);
        for (size_t at = start + 2; m == 0xC4 && at + 17 <= std::min(end, n);) {
            const int tc = b[at] >> 4, th = b[at] & 15;
            if (tc > 1 || th > 3) return false;
            size_t codes = 0;
            for (size_t i = 1; i <= 16; ++i) codes += b[at + i];
            defined[tc][th] = true;
            at += 17 + codes;
        }
        p = end;
        return true;
    };

    if (marker() != 0xD8) return walk;  // no start of image: not a JPEG to the decoder
    int m = marker();
    while (m != 0xC0 && m != 0xC1 && m != 0xC2) {
        if (m == kNone || !segment(m)) return walk;
        m = marker();
        while (m == kNone) {
            if (p >= n) return walk;
            m = marker();
        }
    }
    if (m == 0xC2) {
        walk.progressive = true;
        return walk;
    }
    const size_t frame = p;
    p = frame + size_t(get16());  // the frame header, whose length the decoder checks

    for (m = marker(); m != 0xD9; m = marker()) {
        if (m == 0xDC) {  // DNL: four bytes
            p += 4;
            continue;
        }
        if (m != 0xDA) {
            if (m == kNone || !segment(m)) return walk;
            continue;
        }
        const size_t start = p;
        const int length = get16(), components = get8();
        if (components < 1 || components > 4 || length != 6 + 2 * components) return walk;
        for (int c = 0; c < components; ++c) {
            get8();  // component id
            const int tables = get8(), dc = tables >> 4, ac = tables & 15;
            if (dc > 3 || ac > 3) return walk;  // refused by the decoder
            if (!defined[0][dc] || !defined[1][ac]) {
                walk.undefinedTable = true;
                return walk;
            }
        }
        // The entropy-coded data, up to the FF of the next marker (restart markers
        // are the decoder's own within it).
        p = start + size_t(length);
        while (p + 1 < n &&
               !(b[p] == 0xFF && b[p + 1] != 0 && b[p + 1] != 0xFF && (b[p + 1] < 0xD0 || b[p + 1] > 0xD7)))
            ++p;
        if (p + 1 >= n) return walk;
    }
    return walk;
}

// The PNG decoder grows its buffer for a chunk's data to the length the chunk
// claims before reading it: a few hundred bytes claiming a gigabyte take a
// gigabyte. A chunk that runs past the end of the file fails in the decoder
// anyway; it is refused here before that allocation.
bool pngChunksFit(const uint8_t* b, size_t n) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 8 || std::memcmp(b, kSignature, 8) != 0) return true;
    for (size_t p = 8; p + 8 <= n;) {
        const size_t length = size_t(b[p]) << 24 | size_t(b[p + 1]) << 16 | size_t(b[p + 2]) << 8 | b[p + 3];
        if (length > n - p - 8 || n - p - 8 - length < 4) return false;  // data and CRC must be there
        if (std::memcmp(b + p + 4, "IEND", 4) == 0) return true;
        p += 12 + length;
    }
    return true;
}

}  // namespace

bool Image::fitsLimits(int64_t w, int64_t h) {
    return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

Image::Image(int w, int h, Color4B fill) {
    if (!fitsLimits(w, h)) return;
    width_ = w;
    height_ = h;
    pixels_.resize(size_t(w) * h * 4);  // transparent black already
    if (fill != Color4B(0, 0, 0, 0)) this->fill(fill);
}

Color4B Image::pixel(int x, int y) const {
    const uint8_t* p = row(y) + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
    uint8_t* p = row(y) + x * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Color4B c) {
    if (pixels_.empty()) return;
    // One row pixel by pixel, the others copied from it: the frame is cleared this
    // way every frame.
    const uint8_t px[4] = {c.r, c.g, c.b, c.a};
    const size_t rowBytes = size_t(width_) * 4;
    for (size_t i = 0; i < rowBytes; i += 4) std::memcpy(&pixels_[i], px, 4);
    for (int y = 1; y < height_; ++y) std::memcpy(row(y), pixels_.data(), rowBytes);
}

bool Image::isOpaque() const {
    for (size_t i = 3; i < pixels_.size(); i += 4)
        if (pixels_[i] != 255) return false;
    return !pixels_.empty();
}

std::optional<Image> Image::decode(const uint8_t* bytes, size_t size, std::string& error) {
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
        error = "empty or oversized file";
        return std::nullopt;
    }
    if (bytes[0] == 0xFF && !jpegHuffmanTablesFit(bytes, size)) {
        error = "damaged JPEG (a Huffman table declares more than 256 codes)";
        return std::nullopt;
    }
    if (!pngChunksFit(bytes, size)) {
        error = "damaged PNG (a chunk runs past the end of the file)";
        return std::nullopt;
    }
    if (bytes[0] == 0xFF) {
        const JpegWalk walk = walkJpeg(bytes, size);
        if (walk.progressive) {
            error = "progressive JPEG (not supported; save it as baseline)";
            return std::nullopt;
        }
        if (walk.undefinedTable) {
            error = "damaged JPEG (a scan uses a Huffman table that was never defined)";
            return std::nullopt;
        }
    }
    int w = 0, h = 0, channels = 0;
    // Look at the header first: the size check must come before the allocation.
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels)) {
        error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (!fitsLimits(w, h)) {
        error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is beyond the limit";
        return std::nullopt;
    }
    stbi_uc* decoded = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (!decoded) {
        error = std::string("cannot decode image (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Image image;
    image.width_ = w;
    image.height_ = h;
    image.pixels_.assign(decoded, decoded + size_t(w) * h * 4);
    stbi_image_free(decoded);
    return image;
}

std::optional<Image> Image::load(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!platform::readFile(path, kMaxFileBytes, bytes, error)) return std::nullopt;
    if (bytes.empty()) {
        error = "empty file";
        return std::nullopt;
    }
    return decode(bytes.data(), bytes.size(), error);
}

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

bool writeFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    error = platform::writeFileWhole(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return error.empty();
}

bool Image::encodePng(std::vector<uint8_t>& bytes, std::string& error) const {
    bytes.clear();
    if (empty()) {
        error = "empty image";
        return false;
    }
    if (!stbi_write_png_to_func(appendBytes, &bytes, width_, height_, 4, pixels_.data(), width_ * 4)) {
        error = "PNG encoding failed";
        return false;
    }
    return true;
}

bool Image::savePng(const std::string& path, std::string& error) const {
    std::vector<uint8_t> bytes;
    return encodePng(bytes, error) && writeFileWhole(path, bytes, error);
}

}  // namespace engine::render
