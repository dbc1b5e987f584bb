#include "engine/render/BitmapFontCache.h"

#include <cstdio>

#include "engine/platform/Log.h"
#include "engine/platform/ReadFile.h"
#include "engine/render/TextureCache.h"

namespace engine::render {

namespace {

// One line for the whole font: a damaged one may lose hundreds of glyphs.
void reportDropped(const std::string& full, const std::vector<char32_t>& dropped) {
    std::string list;
    for (size_t i = 0; i < dropped.size() && i < 8; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%sU+%04X", i ? ", " : "", unsigned(dropped[i]));
        list += code;
    }
    if (dropped.size() > 8) list += ", ...";
    log::errorOnce("font-glyphs:" + full, "render",
                   "bitmap font " + full + ": " + std::to_string(dropped.size()) +
                       (dropped.size() == 1 ? " glyph lies" : " glyphs lie") +
                       " outside its page or on a page that did not load, left out (" + list + ")");
}

}  // namespace

BitmapFontCache::BitmapFontCache(Context& context) : context_(context) {}

RefPtr<BitmapFont> BitmapFontCache::font(const std::string& fntPath) {
    auto it = fonts_.find(fntPath);
    if (it != fonts_.end()) return it->second;

    const std::string full = context_.paths().asset(fntPath);
    std::string text, error;
    if (!platform::readFile(full, BitmapFont::kMaxFileBytes, text, error)) {
        log::errorOnce("font:" + full, "render", "cannot read bitmap font " + full + ": " + error);
        return nullptr;
    }
    RefPtr<BitmapFont> font = BitmapFont::parse(text, error);
    if (!font) {
        log::errorOnce("font:" + full, "render", "bitmap font " + full + " is broken: " + error);
        return nullptr;
    }
    const size_t slash = fntPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : fntPath.substr(0, slash + 1);
    std::vector<RefPtr<Texture>> pages;
    bool any = false;
    for (const std::string& file : font->pageFiles()) {
        pages.push_back(context_.get<TextureCache>().addImage(folder + file));
        any = any || pages.back();
    }
    if (!any) return nullptr;  // the texture cache has reported the pages
    const std::vector<char32_t> dropped = font->setPages(std::move(pages));
    if (!dropped.empty()) reportDropped(full, dropped);
    font->setPath(fntPath);
    fonts_[fntPath] = font;
    return font;
}

}  // namespace engine::render
