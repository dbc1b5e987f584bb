// The one front-end core: how a front end with a real clock and a real screen
// (the desktop, the browser, Android) starts the game, steps its frames, sends it
// to the background and back, hands it touches and shows it. A front end keeps
// only what its platform needs (a window, a canvas or a surface; an audio device;
// its own host methods) and calls in here for the rest. The headless runner keeps
// its own deterministic loop (frontends/headless) and shares the option parsing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Pointers.h"
#include "Presenter.h"
#include "SessionWatch.h"
#include "engine/core/Context.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"

class GameApplication;

namespace engine {
class Director;
class View;
namespace audio {
class AudioEngine;
class Mixer;
}  // namespace audio
namespace platform {
class NativeBridge;
}
namespace render {
class Renderer;
}
}  // namespace engine

namespace local {
class PauseSign;
class Services;
}  // namespace local

namespace frontend {

struct GameSetup {
    std::string resources;  // the asset root
    std::string dataDir;    // the profile, screenshot.jpg, the local records
    // Leaderboards and achievements kept in dataDir and shown on screens of our own
    // (desktop, browser); a phone's host has its own.
    bool localServices = false;
    // A pause sign over the frozen game while the platform has it away (a window
    // that lost focus stays in sight; a hidden page or a paused activity do not).
    bool pauseSign = false;
};

struct GameStart {
    template <class T>
    using Wrap = std::function<std::unique_ptr<T>(std::unique_ptr<T>)>;

    std::optional<unsigned> seed;  // nullopt: the time, as the logo scene takes it
    engine::Size surface;          // device pixels; empty: the design size until told
    // The frame is drawn at the surface's own pixels (a GPU presenter), not as the
    // CPU's 640x960 picture: the pictures are then chosen for the surface (fitPictures).
    bool drawnAtSurface = false;
    // The platform's own host methods (null: none is bound), behind the local
    // services when there are any.
    std::unique_ptr<engine::platform::NativeBridge> host;
    // A front end that logs what the game does wraps the whole bridge and the mixer.
    Wrap<engine::platform::NativeBridge> wrapBridge;
    Wrap<engine::audio::AudioEngine> wrapAudio;
    // Hears the session as it runs (the online journal); not owned, outlives the game.
    // While there is one, the touches of one platform event reach the game one at a
    // time, each a call of its own, as the journal replays them.
    SessionWatch* watch = nullptr;
};

class GameHost {
public:
    // The engine context over the two folders, with the mixer, the renderer and
    // the local services; the game does not run yet.
    explicit GameHost(const GameSetup& setup);
    // The game first, then the local layers, then the context.
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // The seed, the audio and the bridge, the game's view at the surface's size,
    // the start hook and the game's run: every front end starts the game so.
    void start(GameStart start);
    bool started() const { return app_ != nullptr; }
    // The game ends (its application is destroyed); the context stays until the host goes.
    void stop();

    engine::Context& context() { return *ctx_; }
    engine::Director& director();
    engine::View* view();  // null before start
    // What the platform's audio device pulls; it lives as long as the context.
    engine::audio::Mixer& mixer() { return *mixer_; }
    local::Services* services() { return services_.get(); }  // null without local services
    GameApplication* app() { return app_.get(); }

    // The picture set for a frame drawn at that many device pixels a design point
    // (the view's scale under a GPU presenter, 1 for the CPU's picture): 2x above
    // 1.25 (engine::render::PictureSet). Before the start at once; later (a window
    // moved to a denser screen, a resize) from the next scene on. A set that is
    // not there yet is only wanted: the game goes on with the one it has.
    void fitPictures(float devicePixelsPerPoint);
    // The set the screen wants, which a front end may fetch (the browser's
    // download) and then say has arrived: it is taken up from the next scene on.
    int picturesWanted() const { return picturesAsked_ ? picturesAsked_ : 1; }
    void picturesArrived();

    // ---- frames: one rule for every front end ----
    // The whole frames of 1/60 s due at a display frame shown at `nanos` of a
    // monotonic clock (engine::FrameClock: at most a few caught up after a hitch).
    int framesDue(int64_t nanos) { return clock_.framesFor(nanos); }
    // One game frame of exactly 1/60 s, then `onFrame`, the services' frame of
    // real time and the background switch (a leaderboard opened by the game's
    // button puts the game in the background after the frame that opened it).
    void runFrame();
    std::function<void()> onFrame;

    // ---- the background ----
    // The platform took the game out of sight (a hidden page, a window that lost
    // focus, a paused activity) or gave it back; the time away is not caught up.
    void setAway(bool away);
    bool away() const { return away_; }
    // Away or under a service screen: the game is in the background then, as when
    // a phone's host shows its own screens.
    bool background() const { return background_; }
    // Told of each switch just before the game is (a recording writes it first).
    std::function<void(bool background)> onBackground;

    // ---- input ----
    // Pointers by the platform's ids at device pixels (origin top left), all of one
    // phase. A press while a service screen is up is the screen's; a press in the
    // border outside the design area is nobody's; every other pointer reaches the
    // game under the lowest free touch number, its moves and lift after its press.
    // Coordinates that are not finite are dropped.
    void touches(Phase phase, const std::vector<intptr_t>& ids, const std::vector<engine::Vec2>& pixels);
    void touch(Phase phase, intptr_t id, engine::Vec2 pixel) { touches(phase, {id}, {pixel}); }
    // Nothing of this pointer reaches the game until it lifts.
    void swallow(intptr_t id) { pointers_.swallow(id); }
    // The platform lost the pointers that are down: the game hears them cancelled.
    void cancelTouches();
    // Each touch just before the game gets it, in design points.
    std::function<void(const Touch&)> onTouch;
    void key(engine::input::KeyCode key, bool pressed);

    // ---- what is shown ----
    // The game's frame and what is drawn over it now (service screen, banner, pause sign).
    Frame frame();
    void setPresenter(Presenter* presenter) { presenter_ = presenter; }
    // Hands frame() to the presenter (nothing without one).
    void present();

private:
    void syncBackground();
    void deliver(Phase phase, const std::vector<Touch>& touches);

    std::unique_ptr<engine::Context> ctx_;
    std::unique_ptr<engine::audio::AudioEngine> audio_;  // the mixer, until start() hands it to the context
    engine::audio::Mixer* mixer_ = nullptr;
    std::unique_ptr<local::Services> services_;
    std::unique_ptr<local::PauseSign> pauseSign_;
    std::unique_ptr<GameApplication> app_;
    engine::render::Renderer* renderer_ = nullptr;
    Presenter* presenter_ = nullptr;
    SessionWatch* watch_ = nullptr;
    engine::FrameClock clock_;
    Pointers pointers_;
    bool away_ = false;
    bool background_ = false;
    int picturesAsked_ = 0;  // the set last asked for, 0 before any
};

}  // namespace frontend
