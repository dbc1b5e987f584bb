/*
 * Turns sprite sheet files into named frames measured in points and hands them out by name. A
 * sheet is read and parsed, its texture is fetched from the texture cache at the same scale, and
 * each frame that fits the texture goes into the frame map. The sheet's path is recorded last, and
 * that record makes later loads return early and tells a reload what to load again.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/platform/Log.h"
#include "engine/platform/ReadFile.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/TextureCache.h"

namespace engine::render {
namespace {

// Keeps the trailing slash, so "ui/a.plist" gives "ui/" and a bare file name gives an empty
// prefix; either can be joined directly to a file name.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache::SpriteFrameCache(Context& context) : context_(context) {}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) { return load(plistPath, nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath) {
    return load(plistPath, &texturePath);
}

bool SpriteFrameCache::load(const std::string& plistPath, const std::string* texturePath) {
    if (isSheetLoaded(plistPath)) return true;
    // A broken sheet of the set in use has been reported; the 1x one stands in.
    const int scale = context_.paths().picture(plistPath).scale;
    // At scale 1 this attempt is skipped, since the line below would only repeat it.
    if (scale != 1 && loadFrom(plistPath, texturePath, scale)) return true;
    return loadFrom(plistPath, texturePath, 1);
}

bool SpriteFrameCache::loadFrom(const std::string& plistPath, const std::string* texturePath, int scale) {
    const std::string full = context_.paths().picture(plistPath, scale).file;
    std::string text, error;
    if (!platform::readFile(full, kMaxSheetFileBytes, text, error)) {
        log::errorOnce("sheet:" + full, "render", "cannot read sprite sheet " + full + ": " + error);
        return false;
    }
    std::vector<std::string> skipped;
    std::optional<SpriteSheet> sheet = parseSpriteSheet(text, error, &skipped);
    if (!sheet) {
        log::errorOnce("sheet:" + full, "render", "sprite sheet " + full + " is broken: " + error);
        return false;
    }
    // A broken frame costs only itself: the sheet's other frames still load.
    for (const std::string& name : skipped)
        log::errorOnce("sheet:" + full + ":" + name, "render",
                       "sprite sheet " + full + ": frame '" + name + "' is broken");

    std::string textureFile;
    if (texturePath) {
        textureFile = *texturePath;
    } else if (!sheet->textureFileName.empty()) {
        textureFile = folderOf(plistPath) + sheet->textureFileName;
    } else {
        // No name inside: the picture of the same name beside the sheet.
        const size_t dot = plistPath.find_last_of('.');
        textureFile = (dot == std::string::npos ? plistPath : plistPath.substr(0, dot)) + ".png";
    }
    // The sheet's numbers are in its own set's texels.
    RefPtr<Texture> texture = context_.get<TextureCache>().addImage(textureFile, scale);
    if (!texture) return false;  // the texture cache has said why

    const float s = float(scale);
    for (const SheetFrame& f : sheet->frames) {
        // The rect holds the upright size, so a rotated 30 x 50 frame covers 50 x 30 texels. The
        // half texel of slack below tolerates fractional sizes.
        const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.minX() + w > texture->pixelsWide() + 0.5f || f.rect.minY() + h > texture->pixelsHigh() + 0.5f) {
            log::errorOnce("sheet:" + full + ":" + f.name, "render",
                           "sprite sheet " + full + ": frame '" + f.name + "' lies outside its texture");
            continue;
        }
        // Texels become points here: at scale 2, a width of 100 is stored as 50.
        const Rect rect(f.rect.origin.x / s, f.rect.origin.y / s, f.rect.size.width / s, f.rect.size.height / s);
        frames_[f.name] = make<SpriteFrame>(texture, rect, f.rotated, Vec2(f.offset.x / s, f.offset.y / s),
                                            Size(f.sourceSize.width / s, f.sourceSize.height / s));
    }
    // Reached only on success, so a failed sheet is tried afresh at the next call.
    sheets_[plistPath] = texturePath ? std::optional<std::string>(*texturePath) : std::nullopt;
    return true;
}

void SpriteFrameCache::reloadSheets() {
    // The list must be emptied first, or load would take each sheet as already loaded. A sheet
    // that now fails drops off the list, but its old frames stay.
    const auto sheets = std::move(sheets_);
    sheets_.clear();
    for (const auto& [plist, texture] : sheets) load(plist, texture ? &*texture : nullptr);
}

void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    if (frame) frames_[name] = std::move(frame);
}

// The cache keeps its own reference; the caller gets a plain pointer.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    log::errorOnce("frame:" + name, "render", "no sprite frame named '" + name + "'");
    return nullptr;
}

// Both go together: a sheet still listed would never bring its frames back.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine::render
