#include "WebGame.h"

#include <emscripten.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "Compose.h"
#include "Services.h"
#include "ServicesBridge.h"
#include "WebBridge.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApplication.h"
#include "game/app/LayerName.h"
#include "game/app/RandomSeed.h"
#include "game/app/StartHook.h"

// The page's side (page/game.js): show a frame, keep the saves.
EM_JS(void, fuwarika_present, (const uint8_t* rgba, int width, int height),
      { Module.fuwarika.present(rgba, width, height); });
EM_JS(void, fuwarika_sync_saves, (), { Module.fuwarika.syncSaves(); });

namespace web {

namespace {

// The local services write their records at once; the saves follow them to IndexedDB.
class RecordsSyncBridge : public engine::platform::NativeBridge {
public:
    explicit RecordsSyncBridge(std::unique_ptr<engine::platform::NativeBridge> inner) : inner_(std::move(inner)) {}
    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<engine::platform::BridgeArg>& args) override {
        auto result = inner_->callStatic(method, signature, args);
        if (method == "postHighScore" || method == "unlockAchievement") fuwarika_sync_saves();
        return result;
    }

private:
    std::unique_ptr<engine::platform::NativeBridge> inner_;
};

}  // namespace

WebGame::WebGame(const WebOptions& options) : options_(options) {
    ctx_ = std::make_unique<engine::Context>();
    ctx_->paths().assetRoot = options_.resources;
    ctx_->paths().writableDir = options_.dataDir;
    auto mixer = std::make_unique<engine::audio::Mixer>();
    mixer_ = mixer.get();
    ctx_->setAudio(std::move(mixer));
    services_ = std::make_unique<local::Services>(options_.dataDir);
    ctx_->setBridge(std::make_unique<RecordsSyncBridge>(
        std::make_unique<local::ServicesBridge>(std::make_unique<WebBridge>(), *services_)));
    renderer_ = &ctx_->get<engine::render::Renderer>();

    // Every save reaches IndexedDB; so does what the first read did (a damaged
    // file set aside), which is why the store is read here, before the game asks.
    auto& store = ctx_->get<engine::storage::KeyValueStore>();
    // The files are copied once a save's file calls are over: at once in this
    // build, which has no worker thread and writes them in flush itself.
    store.setFlushObserver([](const engine::storage::KeyValueStore::Save& save) {
        save.ok();
        fuwarika_sync_saves();
    });
    store.values();
    fuwarika_sync_saves();

    director().setSceneObserver([this](engine::SceneEvent event, engine::Scene* scene) {
        if (event == engine::SceneEvent::Enter) {
            scene_ = layerName(scene);
            entered_ = false;
        } else if (event == engine::SceneEvent::EnterTransitionDidFinish) {
            entered_ = scene_ == layerName(scene);
            std::printf("fuwarika: frame %" PRIu64 " scene %s\n", director().getTotalFrames(),
                        layerName(scene).c_str());
        }
    });
    setFixedRandomSeed(options_.seed);
    director().setOpenGLView(engine::View::create(GameApplication::kViewName));
    app_ = startGame();
    app_->run();
}

WebGame::~WebGame() {
    app_.reset();
    services_.reset();
    ctx_.reset();
}

engine::Director& WebGame::director() { return ctx_->get<engine::Director>(); }

void WebGame::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    director().getOpenGLView()->setFrameSize(engine::Size(float(width), float(height)));
    present();
}

void WebGame::touch(Phase phase, int id, float x, float y) {
    engine::View* view = director().getOpenGLView();
    engine::Vec2 pixel(x, y);
    if (phase == Phase::Down) {
        if (services_->screenOpen()) {
            // The screen's tap, never the game's.
            services_->tap(view->pixelToDesign(pixel));
            syncBackground();
            present();
            return;
        }
        if (down_.count(id) || !view->getViewportRect().containsPoint(pixel)) return;
        down_.insert(id);
    } else if (!down_.count(id)) {
        return;
    } else if (phase != Phase::Move) {
        down_.erase(id);
    }
    auto& d = ctx_->get<engine::input::EventDispatcher>();
    std::vector<intptr_t> ids{id};
    std::vector<engine::Vec2> at{pixel};
    switch (phase) {
        case Phase::Down: d.handleTouchesBeginPixels(ids, at); break;
        case Phase::Move: d.handleTouchesMovePixels(ids, at); break;
        case Phase::Up: d.handleTouchesEndPixels(ids, at); break;
        case Phase::Cancel: d.handleTouchesCancelPixels(ids, at); break;
    }
}

void WebGame::setHidden(bool hidden) {
    hidden_ = hidden;
    clock_.reset();  // the time away is not caught up
    if (hidden) fuwarika_sync_saves();
    syncBackground();
}

void WebGame::syncBackground() {
    const bool background = hidden_ || services_->screenOpen();
    if (background == background_) return;
    background_ = background;
    if (background) app_->enterBackground();
    else app_->enterForeground();
}

void WebGame::displayFrame(double millis) {
    if (options_.manualClock) return;
    int due = clock_.framesFor(int64_t(millis * 1e6));
    if (due > 0) {
        runFrames(due);
        present();
    }
}

void WebGame::step(int frames) {
    runFrames(frames);
    present();
}

void WebGame::runFrames(int n) {
    for (int i = 0; i < n; ++i) {
        director().mainLoop(GameApplication::kAnimationInterval);
        services_->tick();
        syncBackground();  // a leaderboard opened by the game's button stops it
    }
}

void WebGame::present() {
    // The framebuffer's alpha is the blend's by-product; a canvas would show it as
    // see-through, so the picture goes out opaque, as screenshots are saved.
    constexpr size_t count = size_t(engine::render::Renderer::kWidth) * engine::render::Renderer::kHeight;
    shown_.resize(count);
    const uint8_t* fb = local::drawOver(renderer_->framebuffer(), services_->layers(), composed_).data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, fb + 4 * i, 4);
        shown_[i] = p | 0xFF000000u;  // RGBA in memory: alpha is the high byte
    }
    fuwarika_present(reinterpret_cast<const uint8_t*>(shown_.data()), engine::render::Renderer::kWidth,
                     engine::render::Renderer::kHeight);
}

void WebGame::pullAudio(float* out, int frames) { mixer_->pull(out, size_t(frames)); }

std::string WebGame::status() {
    nlohmann::json j;
    j["frame"] = director().getTotalFrames();
    j["scene"] = scene_;
    j["entered"] = entered_;
    j["serviceScreen"] = services_->screenOpen();
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : ctx_->get<engine::storage::KeyValueStore>().values()) {
        std::visit([&, k = key](auto v) { values[k] = v; }, value);
    }
    j["store"] = values;
    return j.dump();
}

const uint8_t* WebGame::pixels() const { return renderer_->pixels(); }

}  // namespace web
