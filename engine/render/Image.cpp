#include "engine/render/Image.h"
#include "engine/render/ImageFiles.h"
#include "engine/platform/ReadFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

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

// The decoder also reads a Huffman table that a scan names but no DHT segment
// defined: its memory holds whatever was there before, and the symbols it yields
// index past the table. Walks the markers as the decoder meets them and checks
// that each scan uses only tables defined before it. Where the structure breaks
// off, the decoder gives up there too.
bool jpegScansUseDefinedTables(const uint8_t* b, size_t n) {
    bool defined[2][4] = {};
    bool progressive = false;
    size_t p = 1;
    while (p < n && b[p] == 0xFF) ++p;  // the decoder allows fill bytes before SOI too
    if (p >= n || b[p] != 0xD8) return true;  // not a JPEG to the decoder
    ++p;
    while (p + 4 <= n) {
        if (b[p] != 0xFF) return true;
        while (p < n && b[p] == 0xFF) ++p;  // fill bytes
        if (p + 3 > n) return true;
        const uint8_t m = b[p++];
        if (m == 0xD9) return true;                     // EOI
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // no length
        const size_t length = size_t(b[p]) << 8 | b[p + 1];
        if (length < 2 || p + length > n) return true;
        const uint8_t* seg = b + p + 2;
        const size_t body = length - 2;
        if (m == 0xC2) progressive = true;
        if (m == 0xC4) {
            for (size_t at = 0; at + 17 <= body;) {
                const int tc = seg[at] >> 4, th = seg[at] & 15;
                if (tc > 1 || th > 3) return true;
                size_t codes = 0;
                for (size_t i = 1; i <= 16; ++i) codes += seg[at + i];
                defined[tc][th] = true;
                at += 17 + codes;
            }
        }
        p += length;
        if (m != 0xDA) continue;
        // A scan: the tables it names, then its entropy-coded data up to the next marker.
        if (body < 1 || body < 1 + size_t(seg[0]) * 2 + 3) return true;
        const size_t components = seg[0];
        const uint8_t ss = seg[1 + 2 * components], ah = seg[3 + 2 * components] >> 4;
        for (size_t c = 0; c < components; ++c) {
            const int dc = seg[2 + 2 * c] >> 4, ac = seg[2 + 2 * c] & 15;
            if (dc > 3 || ac > 3) return true;  // refused by the decoder
            const bool usesDc = !progressive || (ss == 0 && ah == 0);
            const bool usesAc = !progressive || ss != 0;
            if ((usesDc && !defined[0][dc]) || (usesAc && !defined[1][ac])) return false;
        }
        while (p + 1 < n && !(b[p] == 0xFF && b[p + 1] != 0 && b[p + 1] != 0xFF && (b[p + 1] < 0xD0 || b[p + 1] > 0xD7)))
            ++p;
        if (p + 1 >= n) return true;
    }
    return true;
}

// The decoder's progressive path reads past one of its tables on some damaged
// files (found by fuzzing, and only with the heap in certain states, so no check
// of the file can rule it out). The game ships no JPEG and never reads its own
// screenshot back, so progressive JPEGs are refused rather than decoded.
bool jpegIsProgressive(const uint8_t* b, size_t n) {
    size_t p = 1;
    while (p < n && b[p] == 0xFF) ++p;
    if (p >= n || b[p] != 0xD8) return false;
    ++p;
    while (p + 4 <= n) {
        if (b[p] != 0xFF) return false;
        while (p < n && b[p] == 0xFF) ++p;
        if (p + 3 > n) return false;
        const uint8_t m = b[p++];
        if (m == 0xC2) return true;
        if (m == 0xDA || m == 0xD9) return false;  // the first scan or the end: the frame type is known
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;
        const size_t length = size_t(b[p]) << 8 | b[p + 1];
        if (length < 2) return false;
        p += length;
    }
    return false;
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
    pixels_.resize(size_t(w) * h * 4);
    this->fill(fill);
}

Color4B Image::pixel(int x, int y) const {
    const uint8_t* p = row(y) + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
    uint8_t* p = row(y) + x * 4;
    p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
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
    if (bytes[0] == 0xFF && !jpegScansUseDefinedTables(bytes, size)) {
        error = "damaged JPEG (a scan uses a Huffman table that was never defined)";
        return std::nullopt;
    }
    if (bytes[0] == 0xFF && jpegIsProgressive(bytes, size)) {
        error = "progressive JPEG (not supported; save it as baseline)";
        return std::nullopt;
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
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + temporary + ": " + std::strerror(errno);
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot rename to " + path + ": " + ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Image::savePng(const std::string& path, std::string& error) const {
    if (empty()) {
        error = "empty image";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, width_, height_, 4, pixels_.data(), width_ * 4)) {
        error = "PNG encoding failed";
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

}  // namespace engine::render
