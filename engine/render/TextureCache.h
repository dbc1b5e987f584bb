// The texture cache of one engine context: each image file is decoded once and
// shared by asset path (resolved with Context::paths().asset()). A file that is
// missing or undecodable is reported once with its path and yields null. Files
// can be decoded ahead of need on the context's worker (engine/core/Worker.h).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/Context.h"
#include "engine/render/Texture.h"

namespace engine {
class Worker;
}

namespace engine::render {

class TextureCache : public Service {
public:
    explicit TextureCache(Context& context);

    // The texture of an image file, loaded on first use; null when it cannot be
    // loaded (reported once; asked again later, it tries again).
    RefPtr<Texture> addImage(const std::string& path);
    // Decodes the image on the worker so that addImage finds it ready; nothing when
    // it is cached already or the worker is off. Reports nothing: addImage does.
    void prefetch(const std::string& path);
    // The same for a file by its full path, ahead of the worker's other files, from
    // any thread: a job that has read a font or an armature asks for its pictures.
    static void prefetchFile(Worker& worker, const std::string& fullPath);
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
