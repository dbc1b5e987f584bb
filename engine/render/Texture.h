// A texture: an image the renderer samples, shared by the sprites that show it.
// Pixels are straight RGBA8, top row first. It carries its scale, the texels one
// design point spans (1, or 2 for the 2x pictures), so that whoever shows it
// measures in points: its content size is the same in every set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

namespace engine::render {

// The texture in tiles of kSize x kSize texels, each marked clear when it and the
// eight around it hold no texel with alpha: every texel within kSize of a clear
// tile is clear, so a sampler may leave clear the pixels whose texels all lie that
// near one (a few magnified pixels from a texel of the tile).
struct ClearTiles {
    static constexpr int kShift = 2, kSize = 1 << kShift;
    int columns = 0;
    std::vector<uint8_t> clear;  // row by row, 1 for a clear tile
    bool clearAt(int x, int y) const { return clear[size_t(y >> kShift) * size_t(columns) + size_t(x >> kShift)]; }
};

class Texture : public Ref {
public:
    explicit Texture(Image image, std::string path = {});
    // With isOpaque() already known (the worker that decoded it looked).
    Texture(Image image, std::string path, bool opaque, float scale = 1);
    // A render target's, whose pixels change (see changes()).
    static RefPtr<Texture> renderTarget(Image image);

    const Image& image() const { return image_; }
    // For render targets: change the pixels, then call contentChanged().
    Image& mutableImage() { return image_; }
    // Whether the pixels may change while the texture is in use (a render
    // target's): what reads it later must not count on them.
    bool changes() const { return changes_; }
    void contentChanged() {
        opaque_ = image_.isOpaque();
        transposed_.reset();
        clearTiles_.reset();
        ++version_;
    }
    // Counts contentChanged(): the same texture at the same version has the same pixels.
    uint64_t version() const { return version_; }

    int pixelsWide() const { return image_.width(); }
    int pixelsHigh() const { return image_.height(); }
    // Texels a design point.
    float scale() const { return scale_; }
    // In design points.
    Size contentSize() const { return Size(float(image_.width()) / scale_, float(image_.height()) / scale_); }
    bool isOpaque() const { return opaque_; }
    // The asset path it was loaded from (empty for made ones).
    const std::string& path() const { return path_; }

    // The pixels turned over the diagonal (texel (x, y) at (y, x)), made on first
    // use and kept until the content changes: the sampler reads quads turned near
    // a quarter turn along its rows. Null when the image is empty.
    const Image* transposed() const;

    // Its clear tiles, made on first use and kept until the content changes.
    const ClearTiles& clearTiles() const;

private:
    Image image_;
    std::string path_;
    bool opaque_ = false;
    bool changes_ = false;
    float scale_ = 1;
    uint64_t version_ = 0;
    mutable std::unique_ptr<Image> transposed_;
    mutable std::unique_ptr<ClearTiles> clearTiles_;
};

}  // namespace engine::render
