// The skeletal-animation data of one engine context: .ExportJson files loaded by
// asset path and kept by armature name, so nodes can be created by name. A file
// that cannot be read or checked is reported once with its path and adds nothing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/armature/ArmatureData.h"
#include "engine/core/Context.h"

namespace engine::armature {

struct ParseResult;

class ArmatureDataCache : public Service {
public:
    explicit ArmatureDataCache(Context& context);

    // Loads the file at an asset path (once; later calls answer from the cache).
    // False when it is missing or broken; that is logged with the path and the
    // reason, and a later call tries again.
    bool addArmatureFileInfo(const std::string& assetPath);
    // The same from text already in memory; assetPath names it and places its images.
    bool addArmatureFromText(const std::string& text, const std::string& assetPath);
    // Reads and checks the file, and decodes its bones' pictures, on the worker, so
    // that addArmatureFileInfo and the armature's nodes find them ready. Nothing
    // when it is loaded already or the worker is off; reports nothing.
    void prefetch(const std::string& assetPath);

    // The armature of that name, or null.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& armatureName) const;
    bool isFileLoaded(const std::string& assetPath) const { return byPath_.count(assetPath) != 0; }
    // Forgets the armature a file brought (nodes made from it keep their data).
    void removeArmatureFileInfo(const std::string& assetPath);
    void removeAll();

    // The message of the last refused file, empty when the last load succeeded.
    const std::string& lastError() const { return lastError_; }

private:
    bool fail(const std::string& assetPath, const std::string& message);
    bool keep(ParseResult result, const std::string& assetPath);

    Context& context_;
    std::map<std::string, std::shared_ptr<const ArmatureData>> byName_;
    std::map<std::string, std::string> byPath_;  // asset path -> armature name
    std::string lastError_;
};

}  // namespace engine::armature
