// Taps and slides, the growth they bring, the swing back after a slide and the
// guide's request.
#include <cmath>
#include <cstdlib>

#include "engine/input/Touch.h"
#include "game/data/GameStatus.h"
#include "game/scenes/play/GameScene.h"
#include "game/sound/SoundManager.h"

using engine::input::Event;
using engine::input::Touch;

namespace {

constexpr float kSlideStartDistance = 30;
constexpr float kRedecideZone = 0.3f;
constexpr float kRedecideDistance = 15;
constexpr float kStepScale = 0.01f;
constexpr float kStepSmoothing = 0.8f;
constexpr float kSlideGrowth = 15000;
constexpr float kSwingPull = 0.04f;
constexpr float kSwingDamping = 0.87f;
constexpr float kRestZone = 0.088f;
constexpr int kSettleSteps = 2;  // more than this many near rest: snap to rest
constexpr float kSwingGrowth = 8000;
// A cut-off the peach's own constants need. With this pull, damping and rest zone,
// about 0.8 % of the release positions (near -0.55, for one) swing into a steady
// wobble around rest that never comes three sub-steps in a row inside the zone:
// it would never end, and a slide movement left current would add growth every
// frame for the rest of the play. Every other release settles within 37 frames, so
// after 60 the swing is put to rest; no swing that would settle is cut short.
constexpr int kSwingFramesMax = 60;
constexpr float kTapGrowth = 20000;
constexpr int kAgainstRequestDivisor = 20;
constexpr int kEndlessDivisor = 10;
constexpr float kPulseThreshold = 0.01f;

void puni() { SoundManager::getInstance()->playSe("Sound/Se/Puni.ogg"); }

// A gesture's growth in whole units, cut toward zero. A level rate that is not a
// finite number (a stored level of -4999 or below) gives no growth: turning it
// into an int would be undefined.
int growthOf(float amount) {
    if (!(std::fabs(amount) < 2147483648.0f)) return 0;  // NaN, infinite or beyond an int
    return static_cast<int>(amount);
}

bool isSlideAnim(GameScene::MOMO_ANIM a) {
    return a == GameScene::ANIM_PURU_H_SLIDE || a == GameScene::ANIM_PURU_V_SLIDE;
}

}  // namespace

bool GameScene::onTouchBegan(Touch*, Event*) { return true; }

void GameScene::onTouchMoved(Touch* touch, Event*) {
    // Only the first finger steers the peach.
    if (!touch || touch->getId() != 0) return;
    slideStep(touch);
}

void GameScene::onTouchEnded(Touch* touch, Event*) {
    if (touch && (touch->getId() == 0 || touch->getId() == 1)) touchRelease(touch);
}

void GameScene::onTouchCancelled(Touch* touch, Event*) {
    if (touch && (touch->getId() == 0 || touch->getId() == 1)) touchRelease(touch);
}

void GameScene::touchRelease(Touch* touch) {
    if (slideAxis == AXIS_NONE) {
        addTouchGrowth(growthOf(g_GameStatus.addTapRate() * kTapGrowth));
        const bool big = g_GameStatus.getGrowthRate() / 100.0f >= 0.5f;
        const bool second = std::rand() % 2 != 0;
        if (big) setMomoAnim(second ? ANIM_PURU11 : ANIM_PURU10);
        else setMomoAnim(second ? ANIM_PURU01 : ANIM_PURU00);
        setMoji(false, false, requestType == REQUEST_TAP);
        if (requestType == REQUEST_TAP || g_GameStatus.isEndlessMode()) setHeartMark(touch->getLocation());
        puni();
        return;
    }
    // The second finger cannot end the first one's slide.
    if (touch->getId() != 0) return;
    setMoji(true, false, requestType == REQUEST_SLIDE);
    slideAxis = AXIS_NONE;
    puni();
}

void GameScene::slideStep(Touch* touch) {
    const engine::Vec2 loc = touch->getLocation();
    const float dx = loc.x - touch->getStartLocation().x;
    const float dy = loc.y - touch->getStartLocation().y;
    const bool rewarded = requestType == REQUEST_SLIDE || g_GameStatus.isEndlessMode();

    if (slideAxis == AXIS_NONE && std::sqrt(dx * dx + dy * dy) > kSlideStartDistance) {
        if (std::fabs(dx) < std::fabs(dy)) {
            slideAxis = AXIS_VERTICAL;
            setMomoAnim(ANIM_PURU_V_SLIDE);
        } else {
            slideAxis = AXIS_HORIZONTAL;
            setMomoAnim(ANIM_PURU_H_SLIDE);
        }
        settleCount = 0;
        slideVel = 0;
        slideLastStep = 0;
        swingFrames = 0;
        setMoji(true, true, requestType == REQUEST_SLIDE);
        if (rewarded) setHeartMark(loc);
        puni();
    }
    // Near rest the finger may change its mind about the axis.
    if (slideAxis != AXIS_NONE && std::fabs(slidePos) < kRedecideZone) {
        if (std::fabs(dx) >= std::fabs(dy) && std::fabs(dx) > kRedecideDistance) {
            slideAxis = AXIS_HORIZONTAL;
            setMomoAnim(ANIM_PURU_H_SLIDE);
        } else if (std::fabs(dy) > kRedecideDistance) {
            slideAxis = AXIS_VERTICAL;
            setMomoAnim(ANIM_PURU_V_SLIDE);
        }
    }

    const float r = g_GameStatus.addSlideRate();
    const float gain = (1.3f - momoScale) + 1.0f;
    const engine::Vec2 prev = touch->getPreviousLocation();
    float delta = 0;
    if (slideAxis == AXIS_HORIZONTAL) delta = gain * (loc.x - prev.x) * kStepScale;
    else if (slideAxis == AXIS_VERTICAL) delta = -(loc.y - prev.y) * gain * kStepScale;  // down is positive

    const float old = slidePos;
    const float p = slidePos + kStepSmoothing * delta;
    if (p > 1.0f) {
        slidePos = 1.0f;  // held at the limit: nothing grows until the finger comes back
    } else if (p < -1.0f) {
        slidePos = -1.0f;
    } else {
        slidePos = p;
        const float step = p - old;
        const bool turned = step != 0 && (slideLastStep == 0 || (slideLastStep > 0) != (step > 0));
        if (turned) {
            setMoji(true, true, requestType == REQUEST_SLIDE);
            if (rewarded) setHeartMark(loc);
            puni();
        }
        slideLastStep = step;
        addSlideGrowth(growthOf(std::fabs(delta * kSlideGrowth * r)));
    }
    updateSlideAnim();
}

void GameScene::updateSlideAnim() {
    if (slideAxis == AXIS_NONE) {
        for (int i = 0; i < 2; ++i) {
            if (slidePos > 0) slideVel -= kSwingPull;
            else if (slidePos < 0) slideVel += kSwingPull;
            slideVel *= kSwingDamping;
            slidePos += slideVel;
            const float a = std::fabs(slidePos);
            if (a > 0 && a < kRestZone) {
                if (++settleCount > kSettleSteps) {
                    slidePos = 0;
                    slideVel = 0;
                    settleCount = 0;
                    break;
                }
            } else {
                settleCount = 0;
            }
        }
        if (slidePos == 0) {
            swingFrames = 0;
        } else if (++swingFrames > kSwingFramesMax) {
            slidePos = 0;
            slideVel = 0;
            settleCount = 0;
            swingFrames = 0;
        }
        if (isSlideAnim(currentAnim))
            addSlideGrowth(growthOf(std::fabs(slidePos * kSwingGrowth * g_GameStatus.addSlideRate())));
    }
    if (isSlideAnim(currentAnim) && momo) {
        const int half = slideFrames / 2;
        momo->getAnimation()->gotoAndPause(
            static_cast<int>(static_cast<float>(half) * slidePos + static_cast<float>(half)));
    }
}

void GameScene::addTouchGrowth(int amount) {
    if (isTimeOver) return;
    const bool endless = g_GameStatus.isEndlessMode();
    if (requestType == REQUEST_SLIDE && !endless) {
        g_GameStatus.addGrowth(amount / kAgainstRequestDivisor);
    } else {
        const int a = endless ? amount / kEndlessDivisor : amount;
        const float before = g_GameStatus.getGrowthRate();
        g_GameStatus.addGrowth(a);
        if (g_GameStatus.getGrowthRate() - before > kPulseThreshold) growthDispPulse = growthDispScale * 0.5f;
    }
    // A tap always counts as play, even when its share rounds to nothing.
    idleFrames = 0;
    g_GameStatus.addGetExp(2);
    if (endless && g_GameStatus.getGrowthRate() > 100.0f) g_GameStatus.setRate100();
}

void GameScene::addSlideGrowth(int amount) {
    if (isTimeOver) return;
    const bool endless = g_GameStatus.isEndlessMode();
    int a = 0;
    if (requestType == REQUEST_TAP && !endless) {
        a = amount / kAgainstRequestDivisor;
        g_GameStatus.addGrowth(a);
    } else {
        a = endless ? amount / kEndlessDivisor : amount;
        const float before = g_GameStatus.getGrowthRate();
        g_GameStatus.addGrowth(a);
        if (g_GameStatus.getGrowthRate() - before > kPulseThreshold) growthDispPulse = growthDispScale * 0.5f;
    }
    if (a > 0) {
        idleFrames = 0;
        g_GameStatus.addGetExp(1);
    }
    if (endless && g_GameStatus.getGrowthRate() > 100.0f) g_GameStatus.setRate100();
}

void GameScene::updateRequest() {
    if (g_GameStatus.isEndlessMode()) return;
    if (requestTimer > 0) {
        requestTimer -= 1;
        return;
    }
    // The last second keeps whatever the guide asks for.
    if (timeLeft <= 59) return;
    requestTimer = (std::rand() % 5 + 1) * 60;
    if (requestType == REQUEST_SLIDE) {
        requestType = REQUEST_TAP;
        if (guide) guide->getAnimation()->play("Tap");
    } else {
        requestType = REQUEST_SLIDE;
        if (guide) guide->getAnimation()->play("Slide");
    }
}
