/*
 * Works out what a texture knows about its own pixels: whether they are opaque, and two tables for
 * the sampler, the picture turned over its diagonal and the map of clear tiles. Each table is
 * built by the first call that asks for it and kept in a mutable member until contentChanged()
 * drops it, so a pointer or reference to one must not be held across a change.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine::render {

Texture::Texture(Image image, std::string path) : image_(std::move(image)), path_(std::move(path)) {
    opaque_ = image_.isOpaque();
}

// A scale of zero or less becomes 1, since contentSize() divides by it.
Texture::Texture(Image image, std::string path, bool opaque, float scale)
    : image_(std::move(image)), path_(std::move(path)), opaque_(opaque), scale_(scale > 0 ? scale : 1) {}

RefPtr<Texture> Texture::renderTarget(Image image) {
    RefPtr<Texture> t = make<Texture>(std::move(image));
    // From here on StillQuad::of refuses quads that show this texture.
    t->changes_ = true;
    return t;
}

const Image* Texture::transposed() const {
    if (!transposed_ && !image_.empty()) {
        const int w = image_.width(), h = image_.height();
        // Width and height swap, so a row of the copy is h texels long: in a 3x2 image, texel (2,
        // 0) at index 2 goes to index 2 * 2 + 0 = 4.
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

const ClearTiles& Texture::clearTiles() const {
    if (!clearTiles_) {
        constexpr int k = ClearTiles::kShift;
        const int w = image_.width(), h = image_.height();
        // Rounded up, so a partial tile at the edge counts: 10 texels give (10 + 3) >> 2 = 3
        // columns.
        const int columns = (w + ClearTiles::kSize - 1) >> k, rows = (h + ClearTiles::kSize - 1) >> k;
        // Tiles holding a texel with alpha, with a border of empty ones.
        std::vector<uint8_t> filled(size_t(columns + 2) * size_t(rows + 2));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (image_.data()[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3])
                    filled[size_t((y >> k) + 1) * size_t(columns + 2) + size_t((x >> k) + 1)] = 1;
        auto tiles = std::make_unique<ClearTiles>();
        tiles->columns = columns;
        tiles->clear.resize(size_t(columns) * size_t(rows));
        for (int ty = 0; ty < rows; ++ty)
            for (int tx = 0; tx < columns; ++tx) {
                // The border shifts tile (tx, ty) to (tx + 1, ty + 1) in `filled`, so offsets 0 to
                // 2 cover it and its neighbours without bounds tests at the edges.
                bool any = false;
                for (int dy = 0; dy < 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx)
                        any |= filled[size_t(ty + dy) * size_t(columns + 2) + size_t(tx + dx)];
                tiles->clear[size_t(ty) * size_t(columns) + size_t(tx)] = !any;
            }
        clearTiles_ = std::move(tiles);
    }
    return *clearTiles_;
}

}  // namespace engine::render
