// The sprite-frame cache of one engine context: frames of loaded sprite sheets by
// name. Loading a sheet "dir/X.plist" takes its texture from the file named in the
// sheet, in the same folder and the same picture set (the sheet of the set in use
// when it has one whose texture loads, else the 1x sheet); frames are kept in
// points. Broken sheets are reported once and add nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Context.h"
#include "engine/render/SpriteFrame.h"

namespace engine::render {

class SpriteFrameCache : public Service {
public:
    explicit SpriteFrameCache(Context& context);

    // Adds every frame of the sheet (asset path); false when the sheet or its
    // texture cannot be read. Loading a sheet twice is harmless.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // The same with the texture given explicitly (asset path).
    bool addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath);
    // Adds or replaces one frame.
    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);

    // The frame of that name, or null (reported once per name).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool isSheetLoaded(const std::string& plistPath) const { return sheets_.count(plistPath) > 0; }
    void removeSpriteFrames();
    // Loads every sheet again from the set now in use (their frames replaced by
    // name; sprites showing the old ones keep them).
    void reloadSheets();

private:
    bool load(const std::string& plistPath, const std::string* texturePath);
    bool loadFrom(const std::string& plistPath, const std::string* texturePath, int scale);
    Context& context_;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::optional<std::string>> sheets_;  // with the texture given, if one was
};

}  // namespace engine::render
