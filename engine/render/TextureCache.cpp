/*
 * Turns asset paths into shared textures. A path is first resolved to a full file name, which keys
 * the context's textures, the process pool and the jobs decoding ahead. A load tries the context's
 * map, then the pool when it is on, then a picture decoded ahead, and only then decodes the file
 * on the spot.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Worker.h"
#include "engine/platform/Log.h"

namespace engine::render {

namespace {

struct ImageLoad {
    std::optional<Image> image;
    bool opaque = false;  // a scan of every pixel: done where it was decoded
    std::string error;
};

ImageLoad loadImage(const std::string& full) {
    ImageLoad loaded;
    loaded.image = Image::load(full, loaded.error);
    // The test of the optional comes first, so a failed load is simply not opaque.
    loaded.opaque = loaded.image && loaded.image->isOpaque();
    return loaded;
}

// Prefetching and loading must build the same key, or load() would not find the job and would
// decode the file again.
std::string keyOf(const std::string& fullPath) { return "image:" + fullPath; }

// keepForTheProcess: the textures of every context since it was turned on, by file.
bool keepingForTheProcess = false;
std::unordered_map<std::string, RefPtr<Texture>>& processPool() {
    static std::unordered_map<std::string, RefPtr<Texture>> pool;
    return pool;
}

}  // namespace

TextureCache::TextureCache(Context& context) : context_(context) {}

// The reference points into resolved_: adding other paths leaves it valid, but a change of picture
// scale or removeAll() ends it.
const Paths::Picture& TextureCache::resolve(const std::string& path) const {
    const Paths& paths = context_.paths();
    if (resolvedScale_ != paths.pictureScale) {
        resolved_.clear();
        resolvedScale_ = paths.pictureScale;
    }
    auto it = resolved_.find(path);
    if (it == resolved_.end()) it = resolved_.emplace(path, paths.picture(path)).first;
    return it->second;
}

RefPtr<Texture> TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log::errorOnce("texture:", "render", "image requested with an empty path");
        return nullptr;
    }
    return load(path, resolve(path));
}

RefPtr<Texture> TextureCache::addImage(const std::string& path, int scale) {
    if (path.empty()) {
        log::errorOnce("texture:", "render", "image requested with an empty path");
        return nullptr;
    }
    // Goes round resolved_, which holds answers for the set in use only.
    return load(path, context_.paths().picture(path, scale));
}

RefPtr<Texture> TextureCache::load(const std::string& path, const Paths::Picture& picture) {
    const std::string& full = picture.file;
    if (auto it = textures_.find(full); it != textures_.end()) return it->second;
    if (keepingForTheProcess) {
        if (auto it = processPool().find(full); it != processPool().end()) {
            // Nothing is decoded, but the texture is new to this context, so whoever watches
            // additions() must see the count move.
            ++additions_;
            return textures_[full] = it->second;
        }
    }
    std::shared_ptr<Task<ImageLoad>> ahead;
    if (Worker* worker = context_.find<Worker>()) ahead = worker->take<ImageLoad>(keyOf(full));
    std::optional<DecodeAhead::Picture> decoded;
    // The front end's decoder is asked only when the worker had no job for this file.
    if (!ahead && decodeAhead_) decoded = decodeAhead_->take(full);
    ImageLoad loaded = ahead     ? std::move(ahead->get())
                       : decoded ? ImageLoad{std::move(decoded->image), decoded->opaque, {}}
                                 : loadImage(full);
    if (!loaded.image) {
        log::errorOnce("texture:" + full, "render", "cannot load image " + full + ": " + loaded.error);
        return nullptr;
    }
    RefPtr<Texture> texture = make<Texture>(std::move(*loaded.image), path, loaded.opaque, float(picture.scale));
    // Stored by file, so two asset paths that resolve to one file share a texture, which keeps the
    // path it was first loaded by.
    textures_[full] = texture;
    ++additions_;
    if (keepingForTheProcess) processPool()[full] = texture;
    return texture;
}

void TextureCache::keepForTheProcess(bool keep) {
    keepingForTheProcess = keep;
    // Drops only the pool's references; textures that caches or sprites still hold live on.
    if (!keep) processPool().clear();
}

void TextureCache::prefetch(const std::string& path) {
    if (path.empty() || find(path)) return;
    const std::string full = resolve(path).file;
    if (decodeAhead_ && decodeAhead_->begin(full)) return;
    // The job captures `full` by value because it may run after this call has returned.
    context_.get<Worker>().prefetch<ImageLoad>(keyOf(full), [full] { return loadImage(full); });
}

// Looks at neither textures_ nor resolved_, which no lock guards, so a file already cached is not
// filtered out here.
void TextureCache::prefetchFile(Worker& worker, const std::string& full) {
    if (decodeAhead_ && decodeAhead_->begin(full)) return;
    worker.prefetch<ImageLoad>(
        keyOf(full), [full] { return loadImage(full); }, true);
}

// The pointer owns nothing: it lasts only while the cache or some RefPtr holds the texture.
Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(resolve(path).file);
    return it == textures_.end() ? nullptr : it->second.get();
}

// The process pool is left alone: while it is on, the next addImage can get the same texture back
// without decoding.
void TextureCache::removeTexture(const std::string& path) { textures_.erase(resolve(path).file); }

void TextureCache::removeAll() {
    textures_.clear();
    // The next request for a path looks for its file anew.
    resolved_.clear();
}

}  // namespace engine::render
