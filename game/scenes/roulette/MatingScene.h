// The mating roulette: a stake and a level are chosen, a light runs down ten graded
// segments until the stop button is touched, and the segment it stopped on raises
// the peach's four qualities for the stake. The profile changes (stake taken,
// qualities raised, saved) only when the result window has arrived, never earlier.
//
// The scene's work is spread by concern: MatingScene.cpp (build, states, the frame,
// touches), MatingSelect.cpp (the selection screen and the start of a turn),
// MatingSpin.cpp (the running light and the stop), MatingResult.cpp (the result).
#pragma once

#include <array>

#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "game/scenes/common/TouchLayer.h"

class MatingScene : public TouchLayer {
public:
    enum STATE : int {
        STATE_SELECT = 0,  // the selection screen takes touches
        STATE_START = 1,   // the light runs while the selection screen goes
        STATE_SPIN = 2,    // the light runs; the stop button comes at frame 40
        STATE_STOP = 3,    // stopped; the result window comes at frame 40
        STATE_RESULT = 4,  // the result is applied and shown; a lifted touch closes it
        STATE_CLOSE = 5,   // the window leaves; back to the selection 0.3 s later
    };
    enum LEVEL : int {
        LEVEL_EASY = 0,
        LEVEL_NORMAL = 1,
        LEVEL_HARD = 2,
    };

    static constexpr int kSegmentCount = 10;
    static constexpr int kBetCount = 4;
    static constexpr int kLevelCount = 3;
    static constexpr int kGradeCount = 5;
    // Stakes in yen by bet index, and the increments' multiplier (one per 100 yen).
    static constexpr int kBetStake[kBetCount] = {100, 500, 1000, 5000};
    static constexpr int kBetMultiplier[kBetCount] = {1, 5, 10, 50};
    // The grade (0 best .. 4 worst) of each segment, top (0) to bottom (9), by level.
    static constexpr int kRouletteGrade[kLevelCount][kSegmentCount] = {
        {3, 2, 1, 1, 0, 0, 1, 1, 2, 3},
        {4, 3, 2, 1, 0, 4, 3, 2, 1, 0},
        {4, 3, 3, 2, 1, 2, 3, 3, 4, 0},
    };
    // A quality's increment is (base + rand() % (spread + 1)) x the stake's multiplier.
    static constexpr int kAddBase[kLevelCount][kGradeCount] = {
        {8, 5, 3, 1, 0},
        {15, 9, 6, 4, 1},
        {30, 15, 10, 3, 1},
    };
    static constexpr int kAddSpread[kLevelCount][kGradeCount] = {
        {6, 5, 2, 2, 0},
        {10, 6, 4, 2, 2},
        {20, 10, 7, 2, 2},
    };
    // Frames between two confetti by grade; 0: none.
    static constexpr int kConfettiPeriod[kGradeCount] = {2, 4, 20, 0, 0};
    // Qualities never pass this.
    static constexpr int kQualityMax = 999999999;

    // A new scene holding one freshly built roulette layer; null when the build fails.
    static engine::RefPtr<engine::Scene> createScene();

    MatingScene();
    ~MatingScene() override;

    // The fixed layout (stage, frame, highlight, curtain, confetti holder), the
    // per-frame update and single touches (not swallowed).
    bool init() override;
    // The selection screen comes once the scene is on screen.
    void onEnterTransitionDidFinish() override;
    // The state's work, the frame count, then the affordability tint.
    void update(float dt) override;
    // The stop (finger 0, in STATE_SPIN, on the stop button); claims every touch.
    bool onTouchBegan(engine::input::Touch* touch, engine::input::Event* event) override;
    // Stake cycling in STATE_SELECT, closing the result in STATE_RESULT (finger 0).
    void onTouchEnded(engine::input::Touch* touch, engine::input::Event* event) override;

    // ---- selection (MatingSelect.cpp) ----------------------------------------------
    // Title sign, level and back buttons, money display and stake signs; the music.
    void setMenuButton();
    // A level button: starts a turn at that level when the money covers the stake.
    void setLevel(int level);
    // The back button: to the main menu.
    void onBack();
    // After a result: curtain closed, selection screen back, STATE_SELECT.
    void setReturnSelect();
    // Stores the state and restarts its frame count.
    void setState(int next);

    // ---- the running light (MatingSpin.cpp) ------------------------------------------
    // One frame of the light: the level's step, the highlight and the segments' tint.
    void updateRoulette();

    // ---- the result (MatingResult.cpp) ---------------------------------------------
    // Dimmer and window swing in; the outcome's sound.
    void setResultIn();
    // The turn takes effect: achievements, stake, four increments, save; the rows.
    void setResult();
    // One random increment for the current level, grade and stake.
    int getAddStatus() const;
    // A confetti piece on every period of the outcome's grade.
    void updateConfetti();
    // The window leaves; 0.3 s later the selection comes back.
    void setResultOut();

    // The outcome's grade (the lit segment's at the turn's level).
    int grade() const;
    // The stake of the chosen bet, in yen.
    int stake() const { return kBetStake[bet]; }

    // The scene's state, read by tests and the headless runner's log.
    engine::armature::Armature* curtain = nullptr;  // in the scene graph, not owned here
    int state = STATE_SELECT;
    unsigned int stateFrames = 0;
    int rouletteLevel = LEVEL_EASY;
    std::array<engine::RefPtr<engine::nodes::Sprite>, kSegmentCount> segments;
    int cursor = 0;  // the lit segment; random per visit, carried over its turns
    int bet = 0;     // the chosen stake; carried over the turns of a visit
    std::array<engine::RefPtr<engine::nodes::Sprite>, kBetCount> betSigns;
    std::array<engine::RefPtr<engine::MenuItem>, kLevelCount> levelButtons;

private:
    // Grey when the money does not cover the stake, else white.
    void applyTint(engine::Node* node) const;
    void buildTitleSign();
    void buildLevelMenu();
    void buildMoneyDisplay();
    void buildBetSigns();
    void cycleBet(engine::Vec2 location);
    void showStopButton();
    void stopRoulette(engine::Vec2 location);
};
