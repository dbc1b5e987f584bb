/*
 * Switches the context's picture scale and drops what the caches loaded under the old one. The
 * scale is kept in the context's paths, not in this object. A switch runs at once or waits for the
 * next scene change.
 */
#include "engine/render/PictureSet.h"

#include <sys/stat.h>

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/BitmapFontCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine::render {

PictureSet::PictureSet(Context& context) : context_(context) {}

int PictureSet::forScreen(float devicePixelsPerPoint) { return devicePixelsPerPoint > 1.25f ? 2 : 1; }

bool PictureSet::available(int scale) const {
    if (scale == 1) return true;
    if (scale != 2) return false;
    struct stat st;
    const std::string root = context_.paths().pictureRoot(scale);
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int PictureSet::use(int scale) {
    if (!available(scale)) {
        log::errorOnce("pictures:" + std::to_string(scale), "render",
                       "no " + std::to_string(scale) + "x pictures at " + context_.paths().pictureRoot(scale) +
                           ": drawing with the 1x ones");
        scale = 1;
    }
    // A missing 2x set while 1x is in use also stops here, leaving the caches untouched.
    if (scale == context_.paths().pictureScale) return scale;
    // Stored before the caches are touched, so reloaded sheets come from the new set.
    context_.paths().pictureScale = scale;
    if (auto* textures = context_.find<TextureCache>()) textures->removeAll();
    if (auto* fonts = context_.find<BitmapFontCache>()) fonts->removeAll();
    if (auto* frames = context_.find<SpriteFrameCache>()) frames->reloadSheets();
    log::info("render", "pictures from the " + std::to_string(scale) + "x set");
    return scale;
}

void PictureSet::useFromNextScene(int scale) {
    // The folder is checked when the scene changes, not now.
    context_.get<Director>().atNextSceneChange([this, scale] { use(scale); });
}

}  // namespace engine::render
