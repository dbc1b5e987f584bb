// fuwarika in a web page: the page (page/game.js) reads the saves back from
// IndexedDB and downloads the resources before main runs; main starts the game
// and the display-frame loop, and the page calls the functions below.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "WebGame.h"
#include "engine/render/Image.h"
#include "frontends/common/CommandLine.h"

namespace {

std::unique_ptr<web::WebGame> game;
std::string lastStatus;
std::vector<float> audio;

EM_BOOL onDisplayFrame(double millis, void*) {
    game->displayFrame(millis);
    return EM_TRUE;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void fuwarika_resize(int width, int height) { game->resize(width, height); }

EMSCRIPTEN_KEEPALIVE void fuwarika_touch(int phase, int id, float x, float y) {
    if (phase < 0 || phase > 3) return;
    game->touch(web::WebGame::Phase(phase), id, x, y);
}

EMSCRIPTEN_KEEPALIVE void fuwarika_background(int hidden) { game->setHidden(hidden != 0); }

// The page's word to the player (an update, storage it cannot keep), on the
// engine's notice board over the game.
EMSCRIPTEN_KEEPALIVE void fuwarika_notice(const char* text) {
    if (text) game->notice(text);
}

// Interleaved stereo at 48 kHz, valid until the next call.
EMSCRIPTEN_KEEPALIVE float* fuwarika_audio(int frames) {
    if (frames <= 0 || frames > 16384) return nullptr;
    audio.resize(size_t(frames) * 2);
    game->pullAudio(audio.data(), frames);
    return audio.data();
}

// For the tests and the benchmark: run frames now, read the state and the picture.
EMSCRIPTEN_KEEPALIVE void fuwarika_step(int frames) { game->step(frames); }
EMSCRIPTEN_KEEPALIVE const char* fuwarika_status() {
    lastStatus = game->status();
    return lastStatus.c_str();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* fuwarika_pixels() { return game->pixels(); }
// The GPU's picture of the frame now, read back: RGBA pixels of the canvas's
// size, valid until the next call (0 with the CPU renderer); its last figures.
EMSCRIPTEN_KEEPALIVE const uint8_t* fuwarika_gpu_pixels() {
    int width = 0, height = 0;
    const std::vector<uint8_t>& pixels = game->gpuPixels(width, height);
    return pixels.empty() ? nullptr : pixels.data();
}
// Where the design area lies on the canvas, in its pixels from the top left: {"x","y","width","height"}.
EMSCRIPTEN_KEEPALIVE const char* fuwarika_design_area() {
    lastStatus = game->designArea();
    return lastStatus.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* fuwarika_gpu_stats() {
    lastStatus = game->gpuStats();
    return lastStatus.c_str();
}
// The picture set the screen wants: the page fetches the 2x pictures for 2 and
// says when they are in the file system.
EMSCRIPTEN_KEEPALIVE int fuwarika_pictures_wanted() { return game->picturesWanted(); }
EMSCRIPTEN_KEEPALIVE void fuwarika_pictures_arrived() { game->picturesArrived(); }

// The page's decoding worker: where a picture's pixels go (null: not wanted), that
// it could not decode one, that it is gone.
EMSCRIPTEN_KEEPALIVE uint8_t* fuwarika_decoded(int id, int width, int height, int opaque) {
    return game ? game->decoder().arrived(id, width, height, opaque != 0) : nullptr;
}
EMSCRIPTEN_KEEPALIVE void fuwarika_decode_failed(int id) {
    if (game) game->decoder().failed(id);
}
EMSCRIPTEN_KEEPALIVE void fuwarika_decoder_gone() {
    if (game) game->decoder().gone();
}

// For the tests: the game's own decoder's picture of a file, its width and height
// (two int32) then its pixels, valid until the next call; null when it fails.
EMSCRIPTEN_KEEPALIVE const uint8_t* fuwarika_decode_here(const char* path) {
    static std::vector<uint8_t> out;
    std::string error;
    const auto image = engine::render::Image::load(path ? path : "", error);
    if (!image) return nullptr;
    const int32_t size[2] = {image->width(), image->height()};
    out.resize(sizeof size + image->byteSize());
    std::memcpy(out.data(), size, sizeof size);
    std::memcpy(out.data() + sizeof size, image->data(), image->byteSize());
    return out.data();
}

// Runs frames without showing them; the milliseconds they took (the benchmark).
EMSCRIPTEN_KEEPALIVE double fuwarika_time_frames(int frames) {
    double start = emscripten_get_now();
    game->runFrames(frames);
    return emscripten_get_now() - start;
}

}  // extern "C"

// Arguments come from the page's address: --seed N, --manual-clock, --renderer gl|cpu,
// --pictures N, --transfer CODE; and from the page: --online (the origin answers as
// the service), --online-if-registered (it did not, but this browser's data has a journal).
int main(int argc, char** argv) {
    web::WebOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--manual-clock") {
            options.manualClock = true;
        } else if (arg == "--renderer" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v == "gl" || v == "cpu") options.gpu = v == "gl";
            else std::fprintf(stderr, "fuwarika: --renderer takes gl or cpu, not %s\n", v.c_str());
        } else if (arg == "--pictures" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v == "1" || v == "2") options.pictures = v[0] - '0';
            else std::fprintf(stderr, "fuwarika: --pictures takes 1 or 2, not %s\n", v.c_str());
        } else if (arg == "--online") {
            options.online = web::WebOptions::Online::On;
        } else if (arg == "--online-if-registered") {
            options.online = web::WebOptions::Online::IfRegistered;
        } else if (arg == "--transfer" && i + 1 < argc) {
            options.transfer = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            std::string v = argv[++i];
            unsigned seed = 0;
            if (frontend::parseNumber(v, seed)) options.seed = seed;
            else std::fprintf(stderr, "fuwarika: --seed takes a non-negative integer, not %s\n", v.c_str());
        } else {
            std::fprintf(stderr, "fuwarika: unknown option %s\n", arg.c_str());
        }
    }
    game = std::make_unique<web::WebGame>(options);
    emscripten_request_animation_frame_loop(onDisplayFrame, nullptr);
    return 0;
}
