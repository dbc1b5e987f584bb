// The game's PNG pictures decoded off the page's thread, by the page's decoding
// worker (page/decoder.js): the web build has no thread of its own, so a picture
// read ahead between frames would otherwise take a frame's time (a 1024-texel
// font page is two frames at 4x CPU slowdown). A file asked for ahead is sent to
// the worker; its pixels come back between frames and wait here until the game
// asks for them. What has not arrived by then, or what the worker does not
// decode, the texture cache decodes itself, to the same pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/render/TextureCache.h"

namespace web {

class PageDecoder : public engine::render::DecodeAhead {
public:
    bool begin(const std::string& fullPath) override;
    std::optional<Picture> take(const std::string& fullPath) override;

    // The page's side: where the pixels of file `id` go (null when it is no longer
    // wanted or its size is beyond the limits); that the worker could not decode
    // it; that the worker is gone (every file then is the cache's again).
    uint8_t* arrived(int id, int width, int height, bool opaque);
    void failed(int id);
    void gone();
    // How many pictures the game took from the worker.
    int taken() const { return taken_; }

private:
    struct File {
        std::string path;
        std::optional<Picture> picture;  // set when arrived
    };
    std::unordered_map<int, File> files_;          // by id, until taken
    std::unordered_map<std::string, int> byPath_;  // the id of each file in flight or arrived
    int next_ = 1, taken_ = 0;
    bool gone_ = false;
};

}  // namespace web
