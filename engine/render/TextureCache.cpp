#include "engine/render/TextureCache.h"

#include "engine/platform/Log.h"

namespace engine::render {

TextureCache::TextureCache(Context& context) : context_(context) {}

RefPtr<Texture> TextureCache::addImage(const std::string& path) {
    if (Texture* cached = find(path)) return RefPtr<Texture>(cached);
    if (path.empty()) {
        log::errorOnce("texture:", "render", "image requested with an empty path");
        return nullptr;
    }
    const std::string full = context_.paths().asset(path);
    std::string error;
    std::optional<Image> image = Image::load(full, error);
    if (!image) {
        log::errorOnce("texture:" + full, "render", "cannot load image " + full + ": " + error);
        return nullptr;
    }
    RefPtr<Texture> texture = make<Texture>(std::move(*image), path);
    textures_[path] = texture;
    return texture;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(const std::string& path) { textures_.erase(path); }

void TextureCache::removeAll() { textures_.clear(); }

}  // namespace engine::render
