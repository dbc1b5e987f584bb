// The game as the Android activity drives it: started with its directories, told
// the surface size, fed touches in surface pixels and the lifecycle, asked for one
// frame of pixels at a time. It never calls into Java except through the bridge;
// the start-up, the frame stepping, the background and the touches are the
// front-end core's (frontends/common).
//
// Features (of what the activity can give the game):
//  [x] the picture: a 640x960 RGBA frame per display frame, shown show-all by the activity
//  [x] touches: several pointers per event, in surface pixels
//  [x] the back and menu keys (handed on; the game leaves both alone)
//  [x] pause and resume (the background), the time away not caught up
//  [x] sound: 48 kHz stereo float pulled from the audio track's thread
//  [x] every host method through JNI (ads, rewarded video, leaderboards, achievements, tweet, web pages)
//  [x] the journal of plays for the online service (nativeOnline, before start), everyone's
//      boards being the web's and the desktop's: the phone's leaderboards are its host's
//  [ ] the picture at the surface's own pixels (the activity scales the frame)
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Cloud.h"
#include "GameHost.h"
#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"

namespace frontends::android {

class AndroidGame {
public:
    // The frame handed out: the renderer's framebuffer, RGBA8, top row first.
    static constexpr int kFrameWidth = engine::render::Renderer::kWidth;
    static constexpr int kFrameHeight = engine::render::Renderer::kHeight;
    static constexpr size_t kFrameBytes = size_t(kFrameWidth) * kFrameHeight * 4;

    using TouchPhase = frontend::Phase;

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
    // The online service's address, for the journal of every session; given before
    // start (later: from the next start on). Empty: none.
    void setOnlineService(const std::string& address) { onlineService_ = address; }
    bool isStarted() const { return host_ != nullptr; }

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
    engine::audio::Mixer* mixer() const { return host_ ? &host_->mixer() : nullptr; }

    // The application is destroyed: the GameApplication, then the engine context.
    void destroy() {
        host_.reset();
        cloud_.reset();
    }

    // For tests and diagnostics; null before start.
    engine::Director* director() const { return host_ ? &host_->director() : nullptr; }
    engine::Context* context() const { return host_ ? &host_->context() : nullptr; }

private:
    JavaVM* vm_;
    jclass hostClass_;
    std::string onlineService_;
    std::unique_ptr<online::Cloud> cloud_;  // outlives the game the host runs
    std::unique_ptr<frontend::GameHost> host_;
    frontend::SoftwareFrame picture_;
    engine::Size surface_;
};

}  // namespace frontends::android
