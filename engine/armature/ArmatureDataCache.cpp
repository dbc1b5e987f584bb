/*
 * Loads armature files and keeps two maps: armature name to data, and asset path to the name that
 * file brought. Files and in-memory text both end in keep(), which stores a good result or records
 * the error. prefetch() does the reading and parsing on the worker under a key that
 * addArmatureFileInfo() later uses to collect the result, and leaves the maps to that call.
 */
#include "engine/armature/ArmatureDataCache.h"

#include "engine/armature/ArmatureParser.h"
#include "engine/core/Worker.h"
#include "engine/platform/Log.h"
#include "engine/platform/ReadFile.h"
#include "engine/render/TextureCache.h"

namespace engine::armature {

namespace {

// Reads and checks a file: all of a load but keeping it. Any thread.
ParseResult loadFile(const std::string& file, const std::string& assetPath) {
    std::string text, why;
    if (!platform::readFile(file, ParseLimits::maxTextBytes, text, why))
        return {nullptr, assetPath + ": " + why + " (" + file + ")"};
    return parseArmature(text, assetPath);
}

std::string keyOf(const std::string& file) { return "armature:" + file; }

}  // namespace

ArmatureDataCache::ArmatureDataCache(Context& context) : context_(context) {}

bool ArmatureDataCache::fail(const std::string& assetPath, const std::string& message) {
    lastError_ = message;
    log::errorOnce("armature:" + assetPath + ":" + message, "armature", message);
    return false;
}

bool ArmatureDataCache::addArmatureFileInfo(const std::string& assetPath) {
    if (isFileLoaded(assetPath)) {
        lastError_.clear();
        return true;
    }
    const std::string file = context_.paths().asset(assetPath);
    std::shared_ptr<Task<ParseResult>> ahead;
    // Without a worker, or without a prefetched result under this key, the file is loaded right
    // here on the calling thread.
    if (Worker* worker = context_.find<Worker>()) ahead = worker->take<ParseResult>(keyOf(file));
    return keep(ahead ? std::move(ahead->get()) : loadFile(file, assetPath), assetPath);
}

void ArmatureDataCache::prefetch(const std::string& assetPath) {
    if (isFileLoaded(assetPath)) return;
    Worker& worker = context_.get<Worker>();
    const std::string file = context_.paths().asset(assetPath);
    // The task copies the path strings and the path settings but holds the worker and the texture
    // cache by reference, so both must outlive it.
    worker.prefetch<ParseResult>(keyOf(file), [&worker, &textures = context_.get<render::TextureCache>(), file,
                                               assetPath, paths = context_.paths()] {
        ParseResult r = loadFile(file, assetPath);
        // The bones' pictures are what takes the time when the armature is shown.
        if (r.data)
            for (const BoneData& b : r.data->bones)
                if (b.display.kind == DisplayData::Kind::Image)
                    textures.prefetchFile(worker, paths.picture(b.display.name).file);
        return r;
    });
}

bool ArmatureDataCache::addArmatureFromText(const std::string& text, const std::string& assetPath) {
    return keep(parseArmature(text, assetPath), assetPath);
}

bool ArmatureDataCache::keep(ParseResult r, const std::string& assetPath) {
    if (!r.data) return fail(assetPath, r.error);
    // Only a good result gets this far, so a broken file leaves the armature already held in
    // place. Clearing this path's old entry first matters when the file now defines another name:
    // the old one would otherwise stay behind.
    removeArmatureFileInfo(assetPath);
    if (byName_.count(r.data->name))
        log::info("armature", assetPath + ": armature \"" + r.data->name + "\" replaces the one loaded before");
    byName_[r.data->name] = r.data;
    byPath_[assetPath] = r.data->name;
    lastError_.clear();
    return true;
}

std::shared_ptr<const ArmatureData> ArmatureDataCache::getArmatureData(const std::string& armatureName) const {
    auto it = byName_.find(armatureName);
    return it == byName_.end() ? nullptr : it->second;
}

void ArmatureDataCache::removeArmatureFileInfo(const std::string& assetPath) {
    auto it = byPath_.find(assetPath);
    if (it == byPath_.end()) return;
    auto named = byName_.find(it->second);
    // The name may by now belong to another file. If a.ExportJson and b.ExportJson both define
    // "hero" and b came last, removing a drops only its path entry and b's "hero" stays.
    if (named != byName_.end() && named->second->sourcePath == assetPath) byName_.erase(named);
    byPath_.erase(it);
}

void ArmatureDataCache::removeAll() {
    byName_.clear();
    byPath_.clear();
}

}  // namespace engine::armature
