/*
 * Runs the game behind one Android activity. A successful start() builds the GameHost, hands it
 * the JNI bridge, the last surface size and, if a service address was given, the cloud. Touches,
 * keys, pause and resume then go straight to the host and do nothing before that. The activity's
 * frame request both advances the game and copies out the picture.
 */
#include "frontends/android/AndroidGame.h"

#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Log.h"
#include "frontends/android/JniBridge.h"

namespace frontends::android {

AndroidGame::AndroidGame(JavaVM* vm, jclass hostClass) : vm_(vm), hostClass_(hostClass) {}

// destroy() resets the host before the cloud, because the host was given a bare pointer to it.
AndroidGame::~AndroidGame() { destroy(); }

bool AndroidGame::start(const std::string& assetDir, const std::string& writableDir) {
    if (host_) return true;
    if (assetDir.empty() || writableDir.empty()) {
        engine::log::error("android", "start refused: the asset and writable directories must be given");
        return false;
    }
    host_ = std::make_unique<frontend::GameHost>(frontend::GameSetup{.resources = assetDir, .dataDir = writableDir});
    frontend::GameStart start;
    start.surface = surface_;  // the surface may come later
    start.host = std::make_unique<JniBridge>(vm_, hostClass_);
    if (!onlineService_.empty()) {
        cloud_ = std::make_unique<online::Cloud>(online::CloudSettings{writableDir, onlineService_},
                                                 online::makeHttp(onlineService_));
        // Only lent: cloud_ keeps ownership, so it has to stay in place until the host is gone.
        start.watch = cloud_.get();
    }
    host_->start(std::move(start));
    return true;
}

void AndroidGame::setSurfaceSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log::error("android",
                           "surface size " + std::to_string(width) + "x" + std::to_string(height) + " ignored");
        return;
    }
    // Stored even without a host, so a size given early reaches the next start(); a refused size
    // leaves the last good one.
    surface_ = engine::Size(float(width), float(height));
    if (host_) host_->view()->setFrameSize(surface_);
}

void AndroidGame::touch(TouchPhase phase, const std::vector<intptr_t>& ids, const std::vector<engine::Vec2>& pixels) {
    if (host_) host_->touches(phase, ids, pixels);
}

void AndroidGame::key(int androidKeyCode, bool pressed) {
    if (!host_) return;
    if (androidKeyCode == 4) host_->key(engine::input::KeyCode::KEY_BACK, pressed);
    else if (androidKeyCode == 82) host_->key(engine::input::KeyCode::KEY_MENU, pressed);
}

void AndroidGame::pause() {
    if (host_) host_->setAway(true);
}

void AndroidGame::resume() {
    if (host_) host_->setAway(false);
}

bool AndroidGame::drawFrame(uint8_t* out, size_t capacity, int64_t frameTimeNanos) {
    if (!host_) return false;
    // Checked before framesDue() is asked, so a refused buffer runs no game frame.
    if (!out || capacity < kFrameBytes) {
        engine::log::errorOnce(
            "android-frame", "android",
            "frame buffer refused: it must be direct and hold " + std::to_string(kFrameBytes) + " bytes");
        return false;
    }
    // Every game frame is exactly one animation interval, so the game plays the
    // same however often the activity asks.
    for (int n = host_->framesDue(frameTimeNanos); n > 0; --n) host_->runFrame();
    // Also reached when no frame was due: the current picture is copied again and the call still
    // succeeds.
    std::memcpy(out, picture_.compose(host_->frame()).data(), kFrameBytes);
    return true;
}

}  // namespace frontends::android
