// The bitmap-font cache of one engine context: each .fnt file (asset path) is read
// once with its PNG pages (from the same folder and picture set, through the
// texture cache): the font of the set in use when it has one whose pages load,
// else the 1x font. A font that cannot be read is reported once and yields null.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/Context.h"
#include "engine/render/BitmapFont.h"

namespace engine::render {

class BitmapFontCache : public Service {
public:
    explicit BitmapFontCache(Context& context);

    // The font of a .fnt file, or null when it is missing or malformed, or none of
    // its pages can be loaded.
    RefPtr<BitmapFont> font(const std::string& fntPath);
    // Reads the font and decodes its pages on the worker, so that font() finds
    // them ready; nothing when it is loaded already or the worker is off.
    void prefetch(const std::string& fntPath);
    void removeAll() { fonts_.clear(); }

private:
    RefPtr<BitmapFont> load(const std::string& fntPath, int scale);

    Context& context_;
    std::unordered_map<std::string, RefPtr<BitmapFont>> fonts_;
};

}  // namespace engine::render
