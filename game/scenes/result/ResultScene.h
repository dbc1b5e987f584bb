// The result of one play: five rows revealed one by one (EXP, growth rate, sugar
// content, weight, price), confetti and a pulsing price glow, the growth
// achievements, then the rewarded-video offer or the finish buttons. Leaving
// through back credits the profile once, saves it and submits two scores; the scene
// never changes the play status beyond the fields it owns (lastExpGain, the ad
// counter) and never leaves except through the scene changer.
//
// The scene's work is spread by concern: ResultScene.cpp (build, the phases and
// the rows' reveal, the growth achievements, the frame and the touch),
// ResultValuation.cpp (sugar, weight and price from the growth and the
// qualities), ResultFinish.cpp (the rewarded-video offer, the tweet and back
// buttons, the crediting when the player leaves).
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "game/scenes/common/TouchLayer.h"

class ResultScene : public TouchLayer {
public:
    enum BonusKind : int {
        BONUS_NONE = 0,
        BONUS_EXP = 1,    // the play's EXP is multiplied
        BONUS_PRICE = 2,  // the money credited is multiplied
    };
    enum ResultPhase : int {
        PHASE_REVEAL = 0,    // rows revealed, waiting for the first tap
        PHASE_AD_OFFER = 1,  // offer window on screen
        PHASE_FINISH = 2,    // tweet and back buttons on screen
    };

    static constexpr int kAdBonusMultiplier = 5;
    // A tap counts only once more than this many frames have run.
    static constexpr int kTapDelayFrames = 80;
    // Touches are off for this long after the reveal starts.
    static constexpr float kTouchEnableDelay = 2.0f;
    // Row heights, top row first; the price row sits 30 points lower than the rhythm.
    static constexpr float kRowY[5] = {585.6f, 520.6f, 455.6f, 390.6f, 295.6f};
    static constexpr float kTitleX = 115.2f;
    static constexpr float kValueX = 524.8f;

    // A new scene holding one freshly built result layer; null when the build fails.
    static engine::RefPtr<engine::Scene> createScene();

    ~ResultScene() override;

    // Background, window and confetti holder; the per-frame update starts.
    bool init() override;
    // The reveal: achievements, the five rows, the sound, touches on 2.0 s later.
    void onEnterTransitionDidFinish() override;
    // The glow pulse and the confetti, then the frame count.
    void update(float dt) override;
    // Claims every touch; only the first accepted tap of the reveal does anything.
    bool onTouchBegan(engine::input::Touch* touch, engine::input::Event* event) override;

    // ---- valuation: pure functions of the play status and the profile -------------
    // Sugar content in degrees.
    float getSugar() const;
    // Weight in grams.
    float getSize() const;
    // Price in yen.
    int getPrice() const;

    // ---- leaving, the offer and the finish buttons --------------------------------
    // Credits the rewards (once), saves, submits both scores and leaves for the menu.
    void endScene();
    // Builds the offer window for bonusKind, with Yes and No.
    void setSelectAdMovie();
    // Dismisses the offer (animated or not); 0.2 s later the phase is set again.
    void delSelectAdMovie(bool animate);
    // Adds the tweet and back buttons.
    void setEndTweetBtn();
    // Shows the multiply mark of the accepted bonus's row.
    void setMultiplyMark();

    // The tweet as posted: growth rate and price in the game's one fixed wording.
    std::string getTweetText() const;

    // The scene's state, read by tests and the headless runner's log.
    bool adBonusTaken = false;
    BonusKind bonusKind = BONUS_NONE;
    ResultPhase phase = PHASE_REVEAL;
    int phaseFrames = 0;
    int effectFrame = 0;
    bool pricePulse = false;

private:
    void setPhase(ResultPhase next);
    void unlockGrowthAchievements();
    void buildRow(int row);
    void addMultiplyMark(const engine::nodes::Label* value, const char* name);
    void addPriceGlow(const engine::nodes::Label* price);
    void addNewRecordBadge(const engine::nodes::Label* price);
    void answerOffer(bool yes);
    void postTweet();

    bool rewardsCredited = false;  // endScene has run; the back button is spent
};
