#include "engine/render/Texture.h"

namespace engine::render {

Texture::Texture(Image image, std::string path) : image_(std::move(image)), path_(std::move(path)) {
    opaque_ = image_.isOpaque();
}

Texture::Texture(Image image, std::string path, bool opaque)
    : image_(std::move(image)), path_(std::move(path)), opaque_(opaque) {}

}  // namespace engine::render
