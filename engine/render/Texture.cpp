#include "engine/render/Texture.h"

namespace engine::render {

Texture::Texture(Image image, std::string path) : image_(std::move(image)), path_(std::move(path)) {
    opaque_ = image_.isOpaque();
}

}  // namespace engine::render
