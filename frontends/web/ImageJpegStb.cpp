// The JPEG writer of the web build. In a page the browser's own encoder makes it
// (page/game.js: an OffscreenCanvas's convertToBlob), out of the frame: the frame
// only hands the pixels over, and the file is in place a few milliseconds later,
// long before anything reads it (the tweet of the result). Elsewhere (a browser
// without OffscreenCanvas, the tests under node) stb's encoder, as libjpeg-turbo
// has no WebAssembly build here; its quality above 90 keeps full-resolution
// colour, as the desktop's encoder always does.
#include <emscripten.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/ImageFiles.h"

// 1 when the page took the picture to encode and write, 0 to encode it here.
EM_JS(int, fuwarika_encode_jpeg, (const char* path, const uint8_t* rgba, int width, int height, int quality), {
    return Module.fuwarikaPage && Module.fuwarikaPage.encodeJpeg
               ? Module.fuwarikaPage.encodeJpeg(UTF8ToString(path), rgba, width, height, quality)
               : 0;
});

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
    {
        // Saved opaque, as the screen shows it and as stb's encoder (which drops the
        // alpha) would: the browser's would blend a see-through pixel with black.
        std::vector<uint32_t> opaque(size_t(width_) * size_t(height_));
        std::memcpy(opaque.data(), pixels_.data(), opaque.size() * 4);
        for (uint32_t& p : opaque) p |= 0xFF000000u;  // RGBA in memory: alpha is the high byte
        if (fuwarika_encode_jpeg(path.c_str(), reinterpret_cast<const uint8_t*>(opaque.data()), width_, height_,
                                 std::clamp(quality, 1, 100)))
            return true;
    }
    std::vector<uint8_t> bytes;
    if (!stbi_write_jpg_to_func(append, &bytes, width_, height_, 4, pixels_.data(), std::clamp(quality, 1, 100))) {
        error = "JPEG encoding failed";
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

}  // namespace engine::render
