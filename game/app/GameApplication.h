// The game's application object: sets up the view and the frame rate, prepares the
// first interstitial, opens the logo scene, and passes the app's trips to the
// background and back to the ad module and the sound. It holds no game rule.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/Config.h"

class GameApplication : public engine::Application {
public:
    GameApplication();
    // Deletes the sound manager, then the engine's own teardown.
    ~GameApplication() override;

    // The view (kept if one exists), 640x960 show-all, statistics off, 1/60 s, the
    // leaderboard sign-up, the first interstitial, and the logo scene. Always true.
    bool applicationDidFinishLaunching() override;
    // Frame loop stopped, ads paused, music and effects paused, then the profile
    // saved if it changed since it was last saved.
    void applicationDidEnterBackground() override;
    // Frame loop running, ads resumed, music (while sound is on) and effects resumed.
    void applicationWillEnterForeground() override;
    // RGBA 8/8/8/8, depth 24, stencil 8 for every view made from now on.
    void initGLContextAttrs() override;

    static constexpr const char* kViewName = "fuwarika";
    static constexpr float kDesignWidth = engine::config::kDesignWidth, kDesignHeight = engine::config::kDesignHeight;
    static constexpr float kAnimationInterval = engine::config::kFrameTime;  // the float 0.016666668
};
