/*
 * Keeps track of pictures sent to the page's worker, from begin until take. Two maps hold each
 * file, path to id and id to file, and entries enter and leave both together. The page answers by
 * id through arrived or failed; an id already removed is ignored, so late answers do no harm to
 * the maps.
 */
#include "PageDecoder.h"

#include <emscripten.h>

// The page's side (page/decoder.js): 1 when the file went to the worker.
EM_JS(int, fuwarika_decode_begin, (int id, const char* path),
      { return Module.fuwarikaPage.decodeBegin(id, UTF8ToString(path)); });

namespace web {

bool PageDecoder::begin(const std::string& fullPath) {
    if (gone_) return false;
    // A file in flight or already arrived is not sent twice.
    if (byPath_.count(fullPath)) return true;
    const int id = next_++;
    if (!fuwarika_decode_begin(id, fullPath.c_str())) return false;
    // Recorded only after the page accepts the file; a refusal uses up the id but leaves no entry
    // behind.
    byPath_[fullPath] = id;
    files_[id] = File{fullPath, std::nullopt};
    return true;
}

std::optional<PageDecoder::Picture> PageDecoder::take(const std::string& fullPath) {
    auto at = byPath_.find(fullPath);
    if (at == byPath_.end()) return std::nullopt;
    auto file = files_.find(at->second);
    byPath_.erase(at);
    // Still on its way: the cache decodes it now, and what arrives later is dropped.
    std::optional<Picture> picture = std::move(file->second.picture);
    files_.erase(file);
    if (picture) ++taken_;
    return picture;
}

uint8_t* PageDecoder::arrived(int id, int width, int height, bool opaque) {
    auto file = files_.find(id);
    // A second arrival for the same id gets null too, so it cannot overwrite the first picture.
    if (file == files_.end() || file->second.picture) return nullptr;
    if (!engine::render::Image::fitsLimits(width, height)) {
        failed(id);
        return nullptr;
    }
    file->second.picture = Picture{engine::render::Image(width, height), opaque};
    // Points into the stored image, so the picture has to be in the map before its address is
    // given out.
    return file->second.picture->image.data();
}

void PageDecoder::failed(int id) {
    auto file = files_.find(id);
    if (file == files_.end()) return;
    byPath_.erase(file->second.path);
    files_.erase(file);
}

void PageDecoder::gone() {
    gone_ = true;
    for (auto it = files_.begin(); it != files_.end();) {
        // Pictures that have arrived stay for take; only those still awaited are forgotten.
        if (it->second.picture) {
            ++it;
            continue;
        }
        byPath_.erase(it->second.path);
        it = files_.erase(it);
    }
}

}  // namespace web
