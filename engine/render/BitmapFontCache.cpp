#include "engine/render/BitmapFontCache.h"

#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/render/TextureCache.h"

namespace engine::render {

BitmapFontCache::BitmapFontCache(Context& context) : context_(context) {}

RefPtr<BitmapFont> BitmapFontCache::font(const std::string& fntPath) {
    auto it = fonts_.find(fntPath);
    if (it != fonts_.end()) return it->second;

    const std::string full = context_.paths().asset(fntPath);
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        log::errorOnce("font:" + full, "render", "cannot open bitmap font " + full);
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    RefPtr<BitmapFont> font = BitmapFont::parse(text.str(), error);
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
    font->setPages(std::move(pages));
    font->setPath(fntPath);
    fonts_[fntPath] = font;
    return font;
}

}  // namespace engine::render
