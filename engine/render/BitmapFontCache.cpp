/*
 * Loads fonts on demand and keeps the good ones by asset path. prefetch can start the file read,
 * the parse and the page decoding on the worker; font() then takes that result, or does the read
 * itself, and finishes by attaching textures and dropping unusable glyphs. Only a font with at
 * least one loaded page enters the map, so a failed one is tried again at the next request.
 */
#include "engine/render/BitmapFontCache.h"

#include <cstdio>

#include "engine/core/Worker.h"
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
        // The longest entry, a separator and U+10FFFF, is 10 characters and a terminator, which
        // fits in 16.
        std::snprintf(code, sizeof code, "%sU+%04X", i ? ", " : "", unsigned(dropped[i]));
        list += code;
    }
    if (dropped.size() > 8) list += ", ...";
    log::errorOnce("font-glyphs:" + full, "render",
                   "bitmap font " + full + ": " + std::to_string(dropped.size()) +
                       (dropped.size() == 1 ? " glyph lies" : " glyphs lie") +
                       " outside its page or on a page that did not load, left out (" + list + ")");
}

struct FontLoad {
    RefPtr<BitmapFont> font;
    std::string error;  // the whole report
};

// Reads and parses a .fnt file. Any thread.
FontLoad loadFont(const std::string& full) {
    FontLoad loaded;
    std::string text, why;
    if (!platform::readFile(full, BitmapFont::kMaxFileBytes, text, why)) {
        loaded.error = "cannot read bitmap font " + full + ": " + why;
        return loaded;
    }
    loaded.font = BitmapFont::parse(text, why);
    if (!loaded.font) loaded.error = "bitmap font " + full + " is broken: " + why;
    return loaded;
}

// Keeps the slash so that a page name can be appended directly: fonts/a.fnt gives fonts/, and a
// bare a.fnt gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// prefetch and font() must build the same key from the full path, or the work done ahead would not
// be found.
std::string keyOf(const std::string& full) { return "font:" + full; }

}  // namespace

BitmapFontCache::BitmapFontCache(Context& context) : context_(context) {}

void BitmapFontCache::prefetch(const std::string& fntPath) {
    if (fonts_.count(fntPath)) return;
    Worker& worker = context_.get<Worker>();
    const std::string full = context_.paths().asset(fntPath);
    // The paths are captured by value because the job may run after this call has returned. Pages
    // can be queued only inside it, since their names are known only once the font is parsed.
    worker.prefetch<FontLoad>(keyOf(full), [&worker, full, folder = folderOf(fntPath), paths = context_.paths()] {
        FontLoad loaded = loadFont(full);
        if (loaded.font)
            for (const std::string& file : loaded.font->pageFiles())
                TextureCache::prefetchFile(worker, paths.asset(folder + file));
        return loaded;
    });
}

RefPtr<BitmapFont> BitmapFontCache::font(const std::string& fntPath) {
    auto it = fonts_.find(fntPath);
    if (it != fonts_.end()) return it->second;

    const std::string full = context_.paths().asset(fntPath);
    std::shared_ptr<Task<FontLoad>> ahead;
    // Uses find, so a context without a worker still loads the font, on the calling thread.
    if (Worker* worker = context_.find<Worker>()) ahead = worker->take<FontLoad>(keyOf(full));
    FontLoad loaded = ahead ? std::move(ahead->get()) : loadFont(full);
    if (!loaded.font) {
        log::errorOnce("font:" + full, "render", loaded.error);
        return nullptr;
    }
    RefPtr<BitmapFont> font = std::move(loaded.font);
    const std::string folder = folderOf(fntPath);
    std::vector<RefPtr<Texture>> pages;
    bool any = false;
    for (const std::string& file : font->pageFiles()) {
        // A failed page is pushed as null too, which keeps each texture's index equal to its page
        // id.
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
