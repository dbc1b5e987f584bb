/*
 * Loads fonts by two routes that meet at one key: prefetch has the worker read and parse ahead,
 * and load takes that result or does the same work itself. font() tries the picture set in use,
 * then the 1x one, and keeps the font under its asset path. A failure is not kept, so asking again
 * tries again, though its report is logged once. Page textures are attached in load, whichever
 * route the parsed font came by.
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
        // Room enough for the longest entry, ", U+10FFFF", since parse accepts no higher id.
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

// `font` is null exactly when `error` is set; load does the logging.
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

// Keeps the slash, so a page name can be appended as it is: "fonts/a.fnt" gives "fonts/", and a
// bare name gives "".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// prefetch and load must both build the key from the resolved file, or load would not find the
// work done ahead.
std::string keyOf(const std::string& full) { return "font:" + full; }

}  // namespace

BitmapFontCache::BitmapFontCache(Context& context) : context_(context) {}

void BitmapFontCache::prefetch(const std::string& fntPath) {
    if (fonts_.count(fntPath)) return;
    Worker& worker = context_.get<Worker>();
    const Paths::Picture fnt = context_.paths().picture(fntPath);
    // The task has its own copy of the paths, but refers to the worker and the texture cache,
    // which must outlive it.
    worker.prefetch<FontLoad>(keyOf(fnt.file), [&worker, &textures = context_.get<TextureCache>(), fnt,
                                                folder = folderOf(fntPath), paths = context_.paths()] {
        FontLoad loaded = loadFont(fnt.file);
        // Pages are looked up at the font file's own scale, the one load will ask for.
        if (loaded.font)
            for (const std::string& file : loaded.font->pageFiles())
                textures.prefetchFile(worker, paths.picture(folder + file, fnt.scale).file);
        return loaded;
    });
}

RefPtr<BitmapFont> BitmapFontCache::font(const std::string& fntPath) {
    auto it = fonts_.find(fntPath);
    if (it != fonts_.end()) return it->second;
    // A font of the set in use whose pages do not load has been reported; the 1x
    // font stands in.
    const int scale = context_.paths().picture(fntPath).scale;
    // At scale 1 the first try is skipped, so the same file is not loaded twice.
    RefPtr<BitmapFont> font = scale != 1 ? load(fntPath, scale) : nullptr;
    if (!font) font = load(fntPath, 1);
    if (font) fonts_[fntPath] = font;
    return font;
}

RefPtr<BitmapFont> BitmapFontCache::load(const std::string& fntPath, int scale) {
    const std::string full = context_.paths().picture(fntPath, scale).file;
    std::shared_ptr<Task<FontLoad>> ahead;
    if (Worker* worker = context_.find<Worker>()) ahead = worker->take<FontLoad>(keyOf(full));
    // The result is moved out of the task, so it can be used only this once.
    FontLoad loaded = ahead ? std::move(ahead->get()) : loadFont(full);
    if (!loaded.font) {
        log::errorOnce("font:" + full, "render", loaded.error);
        return nullptr;
    }
    RefPtr<BitmapFont> font = std::move(loaded.font);
    const std::string folder = folderOf(fntPath);
    // A page that fails goes in as null, so that a page's place still equals its id. One loaded
    // page is enough to keep the font; setPages then drops the glyphs of the others.
    std::vector<RefPtr<Texture>> pages;
    bool any = false;
    for (const std::string& file : font->pageFiles()) {
        // The glyphs' numbers are in this set's texels: its own pages only.
        pages.push_back(context_.get<TextureCache>().addImage(folder + file, scale));
        any = any || pages.back();
    }
    if (!any) return nullptr;  // the texture cache has reported the pages
    font->setScale(float(scale));
    const std::vector<char32_t> dropped = font->setPages(std::move(pages));
    if (!dropped.empty()) reportDropped(full, dropped);
    font->setPath(fntPath);
    return font;
}

}  // namespace engine::render
