#include "engine/armature/ArmatureDataCache.h"

#include "engine/armature/ArmatureParser.h"
#include "engine/platform/Log.h"
#include "engine/platform/ReadFile.h"

namespace engine::armature {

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
    std::string text, why;
    if (!platform::readFile(file, ParseLimits::maxTextBytes, text, why))
        return fail(assetPath, assetPath + ": " + why + " (" + file + ")");
    return addArmatureFromText(text, assetPath);
}

bool ArmatureDataCache::addArmatureFromText(const std::string& text, const std::string& assetPath) {
    ParseResult r = parseArmature(text, assetPath);
    if (!r.data) return fail(assetPath, r.error);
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
    if (named != byName_.end() && named->second->sourcePath == assetPath) byName_.erase(named);
    byPath_.erase(it);
}

void ArmatureDataCache::removeAll() {
    byName_.clear();
    byPath_.clear();
}

}  // namespace engine::armature
