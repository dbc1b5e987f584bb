// The texture cache of one engine context: each image file is decoded once and
// shared by asset path (resolved with Context::paths().asset()). A file that is
// missing or undecodable is reported once with its path and yields null.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/Context.h"
#include "engine/render/Texture.h"

namespace engine::render {

class TextureCache : public Service {
public:
    explicit TextureCache(Context& context);

    // The texture of an image file, loaded on first use; null when it cannot be
    // loaded (reported once; asked again later, it tries again).
    RefPtr<Texture> addImage(const std::string& path);
    // The cached texture of path, or null; never loads.
    Texture* find(const std::string& path) const;
    // Forgets one texture (sprites that hold it keep it alive) or all of them.
    void removeTexture(const std::string& path);
    void removeAll();

private:
    Context& context_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine::render
