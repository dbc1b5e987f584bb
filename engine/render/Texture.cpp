#include "engine/render/Texture.h"

#include <algorithm>

namespace engine::render {

Texture::Texture(Image image, std::string path) : image_(std::move(image)), path_(std::move(path)) {
    opaque_ = image_.isOpaque();
}

Texture::Texture(Image image, std::string path, bool opaque)
    : image_(std::move(image)), path_(std::move(path)), opaque_(opaque) {}

const Image* Texture::transposed() const {
    if (!transposed_ && !image_.empty()) {
        const int w = image_.width(), h = image_.height();
        auto t = std::make_unique<Image>(h, w);
        // In tiles, so that both images are read and written a few lines at a time.
        constexpr int kTile = 32;
        const uint32_t* from = reinterpret_cast<const uint32_t*>(image_.data());
        uint32_t* to = reinterpret_cast<uint32_t*>(t->data());
        for (int y0 = 0; y0 < h; y0 += kTile)
            for (int x0 = 0; x0 < w; x0 += kTile)
                for (int y = y0; y < std::min(y0 + kTile, h); ++y)
                    for (int x = x0; x < std::min(x0 + kTile, w); ++x) to[size_t(x) * h + y] = from[size_t(y) * w + x];
        transposed_ = std::move(t);
    }
    return transposed_.get();
}

}  // namespace engine::render
