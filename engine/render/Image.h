// Images in memory: RGBA8 with straight (non-premultiplied) alpha, top row first,
// rows packed (stride = width * 4). Decoding refuses absurd sizes before any
// pixel is allocated; nothing here throws or logs, errors come back as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine::render {

class Image {
public:
    // Largest image we accept: phone textures stay far below this, and a broken
    // header claiming more must not make us allocate gigabytes.
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;
    // Even a maximal image compresses to well under this; a bigger file is not ours.
    static constexpr size_t kMaxFileBytes = size_t(256) << 20;

    // True when an image of w x h may be made (both sides 1..kMaxSide, area bounded).
    static bool fitsLimits(int64_t w, int64_t h);

    Image() = default;
    // An image filled with one colour; w and h must fit the limits (else empty).
    Image(int w, int h, Color4B fill = Color4B(0, 0, 0, 0));

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* row(int y) { return pixels_.data() + size_t(y) * width_ * 4; }
    const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * width_ * 4; }
    size_t byteSize() const { return pixels_.size(); }

    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);
    void fill(Color4B c);
    // True when every pixel has alpha 255.
    bool isOpaque() const;

    // Decodes PNG or JPEG (anything stb_image reads); nullopt and a reason on failure.
    static std::optional<Image> decode(const uint8_t* bytes, size_t size, std::string& error);
    // Reads a file through the engine's file reader (regular files up to
    // kMaxFileBytes) and decodes it.
    static std::optional<Image> load(const std::string& path, std::string& error);

    // The PNG file's bytes; false and why on failure.
    bool encodePng(std::vector<uint8_t>& bytes, std::string& error) const;
    // Writers go through a temporary file and a rename, so a failed write never
    // leaves a truncated picture under the final name (platform::writeFileWhole).
    bool savePng(const std::string& path, std::string& error) const;
    // JPEG has no alpha: the colour channels are written as they are.
    bool saveJpeg(const std::string& path, int quality, std::string& error) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine::render
