// The growing play: the peach on stage, the ready-go opening, 1200 frames of taps
// and slides that raise the play status's growth, the letters, hearts and gauge
// that answer them, and the hand-over to the result at time over. It never saves
// the profile and never changes scene except through the scene changer.
//
// The scene's work is spread by concern: GameScene.cpp (build, entry, the frame's
// order, count-down, time over and the screenshot), GameSceneTouch.cpp (taps,
// slides, the growth they bring, the guide's request), GameSceneAnim.cpp (the
// peach's movements, its twitch and bubble, water drops, hearts),
// GameSceneMoji.cpp (the letters and their cooldowns), GameSceneStatus.cpp (the
// gauge, its glow and the two labels).
#pragma once

#include "engine/armature/Armature.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "game/scenes/common/TouchLayer.h"

class GameScene : public TouchLayer {
public:
    // The peach's movements, by the order of its animation file's list.
    enum MOMO_ANIM : int {
        ANIM_START = 0,
        ANIM_PURU00 = 1,
        ANIM_PURU01 = 2,
        ANIM_PURU10 = 3,
        ANIM_PURU11 = 4,
        ANIM_PURU_H_SLIDE = 5,
        ANIM_PURU_V_SLIDE = 6,
        ANIM_HIKU00 = 7,
        ANIM_HIKU01 = 8,
    };
    enum SLIDE_AXIS : int { AXIS_NONE = 0, AXIS_VERTICAL = 1, AXIS_HORIZONTAL = 2 };
    enum REQUEST_TYPE : int { REQUEST_TAP = 0, REQUEST_SLIDE = 1 };

    static constexpr int kPlayFrames = 1200;
    // Where the peach stands; letters, bubbles and the slide pose are placed from it.
    static constexpr float kMomoX = 320, kMomoY = 192;

    // A new scene holding one freshly built play layer; null when the build fails.
    static engine::RefPtr<engine::Scene> createScene();

    ~GameScene() override;

    // The scene build (nodes, counters, the first request); false only when the
    // base layer could not be set up.
    bool init() override;
    // Background glow fades in, the ready sign plays.
    void onEnterTransitionDidFinish() override;
    // The nine steps of a frame, in their fixed order.
    void update(float dt) override;

    // Every touch is claimed; the rest decide taps and slides.
    bool onTouchBegan(engine::input::Touch* touch, engine::input::Event* event) override;
    void onTouchMoved(engine::input::Touch* touch, engine::input::Event* event) override;
    void onTouchEnded(engine::input::Touch* touch, engine::input::Event* event) override;
    void onTouchCancelled(engine::input::Touch* touch, engine::input::Event* event) override;

    // ---- flow -----------------------------------------------------------------
    // Ends the play: music out, last display, screenshot, touches off, "End", and
    // 3.0 s later the result. A second call does nothing.
    void timeOver();
    // Writes what the play shows now as "screenshot.jpg" in the writable directory.
    void screenShot();

    // ---- gestures and growth ----------------------------------------------------
    // A tap, or the end of a slide, for touch ids 0 and 1.
    void touchRelease(engine::input::Touch* touch);
    // Apply a gesture's growth (request, mode and time over decide how much).
    void addTouchGrowth(int amount);
    void addSlideGrowth(int amount);
    // The swing back after a slide and the slide pose of the peach.
    void updateSlideAnim();
    // Counts the request down and switches it (normal mode only).
    void updateRequest();

    // ---- the peach ----------------------------------------------------------------
    // Starts a movement (its own blend-in and loop) and restarts the frame count.
    void setMomoAnim(MOMO_ANIM anim);
    // Frames until the next idle-twitch check: 55 after a letter, else 25..73.
    void resetHikuCounter(bool afterLetter);
    void updateHiku();
    // A speech bubble (first digit 1 when rand() % 100 <= chance) and a twitch.
    void setHikuHiku(float chance);
    // The water drops grow with the rate and jitter every frame.
    void updateSweat();
    // A heart bursting from a screen location.
    void setHeartMark(const engine::Vec2& location);

    // ---- letters ------------------------------------------------------------------
    // An onomatopoeia letter for a tap, a slide turn (isSliding) or a slide end.
    void setMoji(bool isSlide, bool isSliding, bool matchesRequest);
    // The cooldown timers: nothing to do when they fire, only their being pending counts.
    void mojiWait(float dt);
    void mojiWaitSlide(float dt);
    void mojiWaitSlideOn(float dt);

    // ---- display --------------------------------------------------------------------
    // Gauge, glow, growth label and (normal mode) time label.
    void updateStatusDisp();

    // The play's state; public so that each step of the frame can be checked on its own.
    engine::armature::Armature* momo = nullptr;
    MOMO_ANIM currentAnim = ANIM_START;
    int animFrame = 0;
    engine::armature::Armature* guide = nullptr;
    float smoothGrowth = 0;
    float momoScale = 0.6f;
    float slideLastStep = 0;
    float slidePos = 0;
    float slideVel = 0;
    int settleCount = 0;
    int slideAxis = AXIS_NONE;
    int slideFrames = 0;
    int frameCount = 0;
    int mojiCount = 0;
    int timeLeft = kPlayFrames;
    bool isStarted = false;
    bool isTimeOver = false;
    float growthDispScale = 1.0f;
    float growthDispPulse = 0;
    float timeDispPulse = 0;
    engine::nodes::Sprite* bgPink = nullptr;
    engine::nodes::Sprite* pika = nullptr;
    int requestType = REQUEST_TAP;
    int requestTimer = 0;
    int hikuCounter = 0;
    int idleFrames = 0;
    engine::RefPtr<engine::nodes::RenderTexture> screenShotTexture;

    // Timer keys of the letter cooldowns.
    static constexpr const char* kMojiWait = "mojiWait";
    static constexpr const char* kMojiWaitSlide = "mojiWaitSlide";
    static constexpr const char* kMojiWaitSlideOn = "mojiWaitSlideOn";

private:
    int swingFrames = 0;  // calls of the swing back since the peach was last at rest
    bool entryFinished = false;

    void buildBackground();
    void buildMomo();
    void buildGauge();
    void buildSigns();
    void buildLabels();
    // Ready sign finished: touches on, guide or return button, music.
    void startPlay();
    void addReturnButton();
    // Per-frame steps 2 to 5: movement, size and wobble, pink tint, sparkle.
    void stepMomoAnim();
    void updateMomoScale();
    void updateBackground();
    void countDown();
    void slideStep(engine::input::Touch* touch);
    void startMojiTimer(const char* key);
};
