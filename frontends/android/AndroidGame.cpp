#include "frontends/android/AndroidGame.h"

#include <cmath>
#include <cstring>

#include "engine/audio/Mixer.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "frontends/android/JniBridge.h"
#include "game/app/GameApplication.h"
#include "game/app/StartHook.h"

namespace frontends::android {

static_assert(AndroidGame::kFrameWidth == engine::render::Renderer::kWidth &&
              AndroidGame::kFrameHeight == engine::render::Renderer::kHeight);

AndroidGame::AndroidGame(JavaVM* vm, jclass hostClass) : vm_(vm), hostClass_(hostClass) {}

AndroidGame::~AndroidGame() { destroy(); }

bool AndroidGame::start(const std::string& assetDir, const std::string& writableDir) {
    if (app_) return true;
    if (assetDir.empty() || writableDir.empty()) {
        engine::log::error("android", "start refused: the asset and writable directories must be given");
        return false;
    }
    context_ = std::make_unique<engine::Context>();
    context_->paths().assetRoot = assetDir;
    context_->paths().writableDir = writableDir;
    context_->setBridge(std::make_unique<JniBridge>(vm_, hostClass_));
    auto mixer = std::make_unique<engine::audio::Mixer>();
    mixer_ = mixer.get();
    context_->setAudio(std::move(mixer));
    renderer_ = &context_->get<engine::render::Renderer>();

    engine::Director& director = context_->get<engine::Director>();
    // The game names its own view; ours only knows the surface, which may come later.
    auto view = engine::View::create(GameApplication::kViewName,
                                     surfaceWidth_ > 0 ? engine::Size(float(surfaceWidth_), float(surfaceHeight_))
                                                       : engine::Size(float(kFrameWidth), float(kFrameHeight)));
    director.setOpenGLView(view);

    app_ = startGame();
    app_->run();
    paused_ = false;
    return true;
}

void AndroidGame::setSurfaceSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log::error("android",
                           "surface size " + std::to_string(width) + "x" + std::to_string(height) + " ignored");
        return;
    }
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    if (engine::Director* d = director()) {
        if (engine::View* view = d->getOpenGLView()) view->setFrameSize(engine::Size(float(width), float(height)));
    }
}

void AndroidGame::touch(TouchPhase phase, const std::vector<intptr_t>& ids, const std::vector<engine::Vec2>& pixels) {
    engine::Director* d = director();
    if (!d || !d->getOpenGLView()) return;
    std::vector<intptr_t> goodIds;
    std::vector<engine::Vec2> goodPixels;
    for (size_t i = 0; i < ids.size() && i < pixels.size(); ++i) {
        if (!std::isfinite(pixels[i].x) || !std::isfinite(pixels[i].y)) continue;
        goodIds.push_back(ids[i]);
        goodPixels.push_back(pixels[i]);
    }
    if (goodIds.size() != ids.size() || ids.size() != pixels.size()) {
        engine::log::errorOnce("android-touch", "android", "touches with missing or non-finite coordinates dropped");
    }
    if (goodIds.empty()) return;
    auto& dispatcher = context_->get<engine::input::EventDispatcher>();
    switch (phase) {
        case TouchPhase::Down: dispatcher.handleTouchesBeginPixels(goodIds, goodPixels); break;
        case TouchPhase::Move: dispatcher.handleTouchesMovePixels(goodIds, goodPixels); break;
        case TouchPhase::Up: dispatcher.handleTouchesEndPixels(goodIds, goodPixels); break;
        case TouchPhase::Cancel: dispatcher.handleTouchesCancelPixels(goodIds, goodPixels); break;
    }
}

void AndroidGame::key(int androidKeyCode, bool pressed) {
    if (!context_) return;
    engine::input::KeyCode code = engine::input::KeyCode::KEY_NONE;
    if (androidKeyCode == 4) code = engine::input::KeyCode::KEY_BACK;
    else if (androidKeyCode == 82) code = engine::input::KeyCode::KEY_MENU;
    else return;
    context_->get<engine::input::EventDispatcher>().handleKey(code, pressed);
}

void AndroidGame::pause() {
    if (!app_ || paused_) return;
    paused_ = true;
    clock_.reset();
    app_->enterBackground();
}

void AndroidGame::resume() {
    if (!app_ || !paused_) return;
    paused_ = false;
    clock_.reset();
    app_->enterForeground();
}

bool AndroidGame::drawFrame(uint8_t* out, size_t capacity, int64_t frameTimeNanos) {
    if (!app_ || !renderer_) return false;
    if (!out || capacity < kFrameBytes) {
        engine::log::errorOnce(
            "android-frame", "android",
            "frame buffer refused: it must be direct and hold " + std::to_string(kFrameBytes) + " bytes");
        return false;
    }
    // Every game frame is exactly one animation interval, so the game plays the
    // same however often the activity asks.
    engine::Director& director = context_->get<engine::Director>();
    for (int n = clock_.framesFor(frameTimeNanos); n > 0; --n) director.mainLoop(GameApplication::kAnimationInterval);
    std::memcpy(out, renderer_->pixels(), kFrameBytes);
    return true;
}

void AndroidGame::destroy() {
    if (!context_) return;
    app_.reset();
    renderer_ = nullptr;
    mixer_ = nullptr;
    context_.reset();
    clock_.reset();
    paused_ = false;
}

engine::Director* AndroidGame::director() const { return context_ ? context_->find<engine::Director>() : nullptr; }

}  // namespace frontends::android
