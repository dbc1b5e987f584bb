// The JPEG writer of the web build: stb's encoder, as libjpeg-turbo has no
// WebAssembly build here. Quality above 90 keeps full-resolution colour, as the
// desktop's encoder always does.
#include <stb_image_write.h>

#include <algorithm>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/ImageFiles.h"

namespace engine::render {

namespace {

void append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

}  // namespace

bool Image::saveJpeg(const std::string& path, int quality, std::string& error) const {
    if (empty()) {
        error = "empty image";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!stbi_write_jpg_to_func(append, &bytes, width_, height_, 4, pixels_.data(), std::clamp(quality, 1, 100))) {
        error = "JPEG encoding failed";
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

}  // namespace engine::render
