// The texture cache of one engine context: each image file is decoded once and
// shared by asset path. A path names a picture in the set in use (Paths::picture:
// the 2x file when that set is in use and has it, else the 1x one), and the
// texture carries that set's scale. A file that is missing or undecodable is
// reported once with its path and yields null. Files can be decoded ahead of need
// on the context's worker (engine/core/Worker.h), or by a front end's own decoder
// (DecodeAhead).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Context.h"
#include "engine/render/Texture.h"

namespace engine {
class Worker;
}

namespace engine::render {

// Pictures decoded ahead by the front end off the frame's thread, where the worker
// has no thread of its own (the page: the browser's worker thread). begin starts
// on a file; take hands over, once, the picture Image::load makes of that file,
// or nothing (not arrived yet, or a file it does not decode) and the cache
// decodes the file itself. Called on the frame thread only, so it is for a build
// whose worker jobs run there too.
class DecodeAhead {
public:
    struct Picture {
        Image image;
        bool opaque = false;  // Image::isOpaque, found where it was decoded
    };
    virtual ~DecodeAhead() = default;
    // False when it cannot take the file on: the worker reads it ahead as usual.
    virtual bool begin(const std::string& fullPath) = 0;
    virtual std::optional<Picture> take(const std::string& fullPath) = 0;
};

class TextureCache : public Service {
public:
    explicit TextureCache(Context& context);

    // The texture of an image file, loaded on first use; null when it cannot be
    // loaded (reported once; asked again later, it tries again).
    RefPtr<Texture> addImage(const std::string& path);
    // The same from one set only: a sheet's or a font's page, whose numbers are in
    // that set's texels.
    RefPtr<Texture> addImage(const std::string& path, int scale);
    // Decodes the image on the worker so that addImage finds it ready; nothing when
    // it is cached already or the worker is off. Reports nothing: addImage does.
    void prefetch(const std::string& path);
    // The same for a file by its full path, ahead of the worker's other files, from
    // any thread: a job that has read a font or an armature asks for its pictures.
    void prefetchFile(Worker& worker, const std::string& fullPath);
    // Files asked for ahead go to `decoder` first (null: to the worker alone).
    void setDecodeAhead(DecodeAhead* decoder) { decodeAhead_ = decoder; }
    // The cached texture of path in the set in use, or null; never loads.
    Texture* find(const std::string& path) const;
    // Every texture held now (a GPU back end sends them ahead of the frame that
    // first shows them), and how many were added so far (unchanged: none since).
    template <class F>
    void forEachTexture(F&& f) const {
        for (const auto& entry : textures_) f(*entry.second);
    }
    uint64_t additions() const { return additions_; }
    // Forgets one texture (sprites that hold it keep it alive) or all of them.
    void removeTexture(const std::string& path);
    void removeAll();

    // Keeps every decoded file for the rest of the process, for every context made
    // after: a process that runs one game after another on one thread (the
    // server's replays) decodes each picture once. Off by default; not for a
    // process whose contexts run on several threads at once (the counts of the
    // textures it shares are not atomic). False also empties the pool.
    static void keepForTheProcess(bool keep);

private:
    RefPtr<Texture> load(const std::string& path, const Paths::Picture& picture);
    const Paths::Picture& resolve(const std::string& path) const;

    Context& context_;
    DecodeAhead* decodeAhead_ = nullptr;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    uint64_t additions_ = 0;  // by file
    // Where each path was found, for the set in use (a look at the disk each).
    mutable std::unordered_map<std::string, Paths::Picture> resolved_;
    mutable int resolvedScale_ = 1;
};

}  // namespace engine::render
