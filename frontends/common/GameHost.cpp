/*
 * Owns the engine context and runs one game over it. start() prepares audio, seed, bridge, view
 * and pictures before the application runs; runFrame() then steps it, while touches() and
 * setAway() bring in what the platform reports. Whether the game is in the background is worked
 * out in syncBackground() alone, from the away flag and an open service screen, so code that may
 * change either calls it afterwards. An optional watch follows the session and is told when calls
 * into the game have ended.
 */
#include "GameHost.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Log.h"
#include "engine/render/PictureSet.h"
#include "engine/render/Renderer.h"
#include "frontends/local/PauseSign.h"
#include "frontends/local/Services.h"
#include "frontends/local/ServicesBridge.h"
#include "game/app/GameApplication.h"
#include "game/app/RandomSeed.h"
#include "game/app/StartHook.h"

namespace frontend {

GameHost::GameHost(const GameSetup& setup) : ctx_(std::make_unique<engine::Context>()) {
    ctx_->paths().assetRoot = setup.resources;
    ctx_->paths().writableDir = setup.dataDir;
    auto mixer = std::make_unique<engine::audio::Mixer>();
    // The plain pointer keeps mixer() working after ownership moves on in start(). A wrapAudio
    // wrapper must therefore keep the mixer it is given alive.
    mixer_ = mixer.get();
    audio_ = std::move(mixer);
    renderer_ = &ctx_->get<engine::render::Renderer>();
    if (setup.localServices) services_ = std::make_unique<local::Services>(setup.dataDir);
    if (setup.pauseSign) pauseSign_ = std::make_unique<local::PauseSign>();
}

// The layers are dropped while the context still exists. stop() may already have been called; it
// then finds nothing left to do.
GameHost::~GameHost() {
    stop();
    pauseSign_.reset();
    services_.reset();
    ctx_.reset();
}

engine::Director& GameHost::director() { return ctx_->get<engine::Director>(); }

engine::View* GameHost::view() { return director().getOpenGLView(); }

void GameHost::start(GameStart start) {
    // A second call while the game runs changes nothing, and what it was handed is destroyed with
    // the argument.
    if (app_) return;
    std::unique_ptr<engine::audio::AudioEngine> audio = std::move(audio_);
    if (start.wrapAudio) audio = start.wrapAudio(std::move(audio));
    ctx_->setAudio(std::move(audio));

    setFixedRandomSeed(start.seed);
    // The watch sees the profile as the game will read it and sets where its draws start.
    watch_ = start.watch;
    if (watch_) {
        watch_->starting(*ctx_, start.seed.has_value());
        if (services_) services_->setEveryone(watch_->everyone());
    }
    // Built from the inside out: the platform's host, the local services, the front end's wrapper,
    // then the watch, which a call from the game meets first. Without a host the first wrapper
    // receives a null bridge, and with no layer at all none is set.
    std::unique_ptr<engine::platform::NativeBridge> bridge = std::move(start.host);
    if (services_) bridge = std::make_unique<local::ServicesBridge>(std::move(bridge), *services_);
    if (start.wrapBridge) bridge = start.wrapBridge(std::move(bridge));
    if (watch_) bridge = watch_->wrapBridge(std::move(bridge));
    if (bridge) ctx_->setBridge(std::move(bridge));

    // The view exists before launching, so the game keeps it and only sets its design size.
    const engine::Size surface = start.surface.width > 0 && start.surface.height > 0
                                     ? start.surface
                                     : engine::Size(GameApplication::kDesignWidth, GameApplication::kDesignHeight);
    director().setOpenGLView(engine::View::create(GameApplication::kViewName, surface));
    // The game sets the design size as it launches; the pictures are chosen before.
    const float pixelsPerPoint = std::min(surface.width / float(GameApplication::kDesignWidth),
                                          surface.height / float(GameApplication::kDesignHeight));
    // The smaller ratio counts: a surface 2 times the design width but 1.5 times its height gives
    // 1.5. The application does not exist yet, so an available set is used at once.
    fitPictures(start.drawnAtSurface ? pixelsPerPoint : 1.0f);
    // Stored before run(), so code reached from the run already sees the game as started.
    app_ = startGame();
    app_->run();
    if (watch_) watch_->callEnded();
}

void GameHost::stop() {
    // The watch is still set while the application is destroyed; only then is it told of the end
    // and forgotten.
    app_.reset();
    if (watch_) watch_->stopped();
    watch_ = nullptr;
}

void GameHost::fitPictures(float devicePixelsPerPoint) {
    const int wanted = engine::render::PictureSet::forScreen(devicePixelsPerPoint);
    if (wanted == picturesAsked_) return;
    // Recorded before the set is known to be available, because picturesArrived() reads it back.
    // Asking again for the same set returns early above, so a set that comes late needs its own
    // call to picturesArrived().
    picturesAsked_ = wanted;
    picturesArrived();
}

void GameHost::picturesArrived() {
    auto& pictures = ctx_->get<engine::render::PictureSet>();
    const int wanted = picturesWanted();
    if (!pictures.available(wanted)) return;  // still on its way, or not made for this platform
    // A scene shows the pictures it was made with to its end.
    if (app_) pictures.useFromNextScene(wanted);
    else pictures.use(wanted);
}

void GameHost::runFrame() {
    // The step is constant; a slow display frame is made up for by more calls, not by a longer
    // step.
    director().mainLoop(GameApplication::kAnimationInterval);
    if (watch_) {
        watch_->callEnded();
        watch_->poll();
        // Notices are taken until none is left; without local services they are dropped.
        while (auto notice = watch_->takeNotice())
            if (services_) services_->notify(*notice);
    }
    if (onFrame) onFrame();
    if (services_) services_->tick();
    // Comes last, so a service screen opened or closed during this frame is already counted.
    syncBackground();
}

void GameHost::setAway(bool away) {
    if (away == away_) return;
    away_ = away;
    // The clock forgets the last display frame, so the time away does not come due as frames on
    // return.
    clock_.reset();
    syncBackground();
}

void GameHost::syncBackground() {
    // The two reasons overlap without a second switch: a game away with a service screen open
    // stays in the background when the platform gives it back. Before the start nothing is
    // recorded, so an away flag set early takes effect at the first runFrame().
    const bool background = away_ || (services_ && services_->screenOpen());
    if (!app_ || background == background_) return;
    // Set before anyone is told, so a callback reading background() sees the new state and a
    // nested call returns early.
    background_ = background;
    if (onBackground) onBackground(background);
    if (watch_) watch_->lifecycle(background);
    if (background) app_->enterBackground();
    else app_->enterForeground();
    if (watch_) watch_->callEnded();
}

void GameHost::touches(Phase phase, const std::vector<intptr_t>& ids, const std::vector<engine::Vec2>& pixels) {
    engine::View* v = app_ ? view() : nullptr;
    if (!v) return;
    if (ids.size() != pixels.size())
        engine::log::errorOnce("frontend-touch-count", "frontend",
                               "touches with ids and points that do not pair dropped");
    std::vector<Touch> routed;
    // Ids and points are paired up to the shorter list; the surplus is dropped.
    for (size_t i = 0; i < ids.size() && i < pixels.size(); ++i) {
        const engine::Vec2 pixel = pixels[i];
        if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) {
            engine::log::errorOnce("frontend-touch", "frontend",
                                   "touches with coordinates that are not finite dropped");
            continue;
        }
        const engine::Vec2 point = v->pixelToDesign(pixel);
        // Only a press is tested against the screen and the border. Moves and lifts go straight to
        // the router, so a drag that began inside may leave the design area.
        if (phase == Phase::Down) {
            // Asked anew for each press: if the first tap of an event closes the screen, the next
            // press can reach the game.
            if (services_ && services_->screenOpen()) {
                // The screen's tap, never the game's.
                pointers_.swallow(ids[i]);
                services_->tap(point);
                // The tap may have closed the screen, so the switch and the new picture do not
                // wait for the next frame.
                syncBackground();
                present();
                continue;
            }
            if (!v->getViewportRect().containsPoint(pixel)) continue;  // the border is outside the game
        }
        if (auto touch = pointers_.route(phase, ids[i], point)) routed.push_back(*touch);
    }
    deliver(phase, routed);
}

void GameHost::cancelTouches() { deliver(Phase::Cancel, pointers_.cancelAll()); }

void GameHost::deliver(Phase phase, const std::vector<Touch>& touches) {
    if (touches.empty()) return;
    // With a watch, three touches become three calls of one touch, each with its own callEnded().
    // The list of one does not split again, which ends the recursion.
    if (watch_ && touches.size() > 1) {
        for (const Touch& t : touches) deliver(phase, {t});
        return;
    }
    std::vector<intptr_t> ids;
    std::vector<engine::Vec2> points;
    for (const Touch& t : touches) {
        if (onTouch) onTouch(t);
        if (watch_) watch_->touch(t);
        ids.push_back(t.id);
        points.push_back(t.at);
    }
    auto& d = ctx_->get<engine::input::EventDispatcher>();
    switch (phase) {
        case Phase::Down: d.handleTouchesBegin(ids, points); break;
        case Phase::Move: d.handleTouchesMove(ids, points); break;
        case Phase::Up: d.handleTouchesEnd(ids, points); break;
        case Phase::Cancel: d.handleTouchesCancel(ids, points); break;
    }
    if (watch_) watch_->callEnded();
}

void GameHost::key(engine::input::KeyCode key, bool pressed) {
    if (app_) ctx_->get<engine::input::EventDispatcher>().handleKey(key, pressed);
}

Frame GameHost::frame() {
    Frame f;
    f.renderer = renderer_;
    f.view = app_ ? view() : nullptr;
    if (services_) {
        // The layers are borrowed pointers, valid only while the services live, so a Frame should
        // not be kept.
        for (engine::Node* layer : services_->layers())
            if (layer) f.overlays.push_back(layer);
    }
    // Tests away_ and not background_, so a service screen alone does not bring up the pause sign.
    if (pauseSign_ && away_) f.overlays.push_back(pauseSign_->root());
    return f;
}

void GameHost::present() {
    if (presenter_ && app_) presenter_->present(frame());
}

}  // namespace frontend
