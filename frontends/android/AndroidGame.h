// The game as the Android activity drives it: started with its directories, told
// the surface size, fed touches in surface pixels and the lifecycle, asked for one
// frame of pixels at a time. It never calls into Java except through the bridge.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Geometry.h"
#include "engine/core/FrameClock.h"

class GameApplication;

namespace engine {
class Director;
namespace audio {
class Mixer;
}
namespace render {
class Renderer;
}
}  // namespace engine

namespace frontends::android {

class AndroidGame {
public:
    // The frame handed out: the renderer's framebuffer, RGBA8, top row first.
    static constexpr int kFrameWidth = 640;
    static constexpr int kFrameHeight = 960;
    static constexpr size_t kFrameBytes = size_t(kFrameWidth) * kFrameHeight * 4;

    enum class TouchPhase { Down, Move, Up, Cancel };

    // `hostClass` is the activity class (a global reference kept by the caller for
    // the game's lifetime); host calls go to its static methods.
    AndroidGame(JavaVM* vm, jclass hostClass);
    ~AndroidGame();
    AndroidGame(const AndroidGame&) = delete;
    AndroidGame& operator=(const AndroidGame&) = delete;

    // Builds the engine context with these directories and the JNI bridge, creates
    // the GameApplication and launches it. A second start while running does
    // nothing (the activity was re-created; the game goes on). False if refused.
    bool start(const std::string& assetDir, const std::string& writableDir);
    bool isStarted() const { return app_ != nullptr; }

    // The surface in pixels; kept for later when it comes before start.
    void setSurfaceSize(int width, int height);

    // Pointers by the platform's ids at surface pixels (origin top left, y down).
    void touch(TouchPhase phase, const std::vector<intptr_t>& ids, const std::vector<engine::Vec2>& pixels);

    // An Android key code (KEYCODE_BACK 4, KEYCODE_MENU 82) went down or up; others
    // are ignored. The game itself leaves these keys alone.
    void key(int androidKeyCode, bool pressed);

    // Background and foreground; repeated calls in the same direction are ignored.
    void pause();
    void resume();

    // For a display frame at `frameTimeNanos`: runs the game frames of 1/60 s that
    // are due (see FrameClock; none while paused) and copies the picture into
    // `out`, which must hold kFrameBytes; false (nothing run or copied) when it can't.
    bool drawFrame(uint8_t* out, size_t capacity, int64_t frameTimeNanos);

    // The game's sound, mixed as 48 kHz stereo float for the activity's audio
    // track; null before start. Its pull may run on another thread, but only
    // while this game is alive: the caller must stop pulling before destroy().
    engine::audio::Mixer* mixer() const { return mixer_; }

    // The application is destroyed: the GameApplication, then the engine context.
    void destroy();

    // For tests and diagnostics; null before start.
    engine::Director* director() const;
    engine::Context* context() const { return context_.get(); }

private:
    JavaVM* vm_;
    jclass hostClass_;
    std::unique_ptr<engine::Context> context_;
    std::unique_ptr<GameApplication> app_;
    engine::render::Renderer* renderer_ = nullptr;
    engine::audio::Mixer* mixer_ = nullptr;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    bool paused_ = false;
    engine::FrameClock clock_;
};

}  // namespace frontends::android
