// The game in a web page: the page hands in the canvas size, touches in canvas
// pixels, the page's visibility and its display frames; the game steps in whole
// frames of 1/60 s from the frames' times, and the page shows the framebuffer
// letterboxed (show-all). Leaderboards and achievements are the local services'
// (frontends/local), shown over the frozen game. No game rule lives here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

class GameApplication;

namespace local {
class Services;
}

namespace engine {
class Director;
namespace audio {
class Mixer;
}
namespace render {
class Renderer;
}
}  // namespace engine

namespace web {

struct WebOptions {
    std::string resources = "/resources";
    std::string dataDir = "/data";  // IndexedDB-backed; read back before start
    std::optional<unsigned> seed;
    bool manualClock = false;  // frames run only through step() (tests, benchmark)
};

class WebGame {
public:
    enum class Phase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

    explicit WebGame(const WebOptions& options);
    ~WebGame();

    // The canvas's size in device pixels.
    void resize(int width, int height);
    // One pointer by its page id at canvas pixels (origin top left). A press in the
    // border outside the game is not the game's; the others follow their press.
    void touch(Phase phase, int id, float x, float y);
    // Hidden (the tab switched, the phone locked) is the background.
    void setHidden(bool hidden);

    // A display frame at `millis` (the page's clock): runs the frames due and
    // shows the picture when any ran. Nothing with the manual clock.
    void displayFrame(double millis);
    // Runs exactly `frames` frames now and shows the picture.
    void step(int frames);
    // Runs them without showing them.
    void runFrames(int frames);

    // Fills `frames` stereo frames at 48 kHz; silence before the mixer exists.
    void pullAudio(float* out, int frames);
    // A line of JSON: frame, scene, whether its entry has finished, the saved values.
    std::string status();
    const uint8_t* pixels() const;

private:
    void present();
    // In the background while hidden or while a service screen is up.
    void syncBackground();
    engine::Director& director();

    WebOptions options_;
    std::unique_ptr<engine::Context> ctx_;
    std::unique_ptr<local::Services> services_;
    std::unique_ptr<GameApplication> app_;
    engine::audio::Mixer* mixer_ = nullptr;
    engine::render::Renderer* renderer_ = nullptr;
    engine::FrameClock clock_;
    engine::render::Image composed_;  // the frame with a service screen over it
    std::vector<uint32_t> shown_;     // the picture as the page shows it
    std::set<int> down_;
    bool hidden_ = false;
    bool background_ = false;
    std::string scene_ = "none";
    bool entered_ = false;
};

}  // namespace web
