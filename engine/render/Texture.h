// A texture: an image the renderer samples, shared by the sprites that show it.
// Pixels are straight RGBA8, top row first; one texel is one design point.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

namespace engine::render {

class Texture : public Ref {
public:
    explicit Texture(Image image, std::string path = {});
    // With isOpaque() already known (the worker that decoded it looked).
    Texture(Image image, std::string path, bool opaque);

    const Image& image() const { return image_; }
    // For render targets: change the pixels, then call contentChanged().
    Image& mutableImage() { return image_; }
    void contentChanged() {
        opaque_ = image_.isOpaque();
        transposed_.reset();
    }

    int pixelsWide() const { return image_.width(); }
    int pixelsHigh() const { return image_.height(); }
    Size contentSize() const { return Size(float(image_.width()), float(image_.height())); }
    bool isOpaque() const { return opaque_; }
    // The asset path it was loaded from (empty for made ones).
    const std::string& path() const { return path_; }

    // The pixels turned over the diagonal (texel (x, y) at (y, x)), made on first
    // use and kept until the content changes: the sampler reads quads turned near
    // a quarter turn along its rows. Null when the image is empty.
    const Image* transposed() const;

private:
    Image image_;
    std::string path_;
    bool opaque_ = false;
    mutable std::unique_ptr<Image> transposed_;
};

}  // namespace engine::render
