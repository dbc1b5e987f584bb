// The onomatopoeia letters thrown out of the peach, with their cooldowns.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/actions/Actions.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/scenes/play/GameScene.h"
#include "game/scenes/play/Moji.h"

using namespace engine::actions;

namespace {

constexpr float kMojiCooldown = 0.14f;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

void GameScene::mojiWait(float) {}
void GameScene::mojiWaitSlide(float) {}
void GameScene::mojiWaitSlideOn(float) {}

void GameScene::startMojiTimer(const char* key) {
    void (GameScene::*fire)(float) = &GameScene::mojiWait;
    // Compared by content; a plain == on the two pointers would compare addresses.
    if (std::string_view(key) == kMojiWaitSlide) fire = &GameScene::mojiWaitSlide;
    else if (std::string_view(key) == kMojiWaitSlideOn) fire = &GameScene::mojiWaitSlideOn;
    scheduleOnce([this, fire](float dt) { (this->*fire)(dt); }, kMojiCooldown, key);
}

void GameScene::setMoji(bool isSlide, bool isSliding, bool matchesRequest) {
    if (!g_GameData.optOnomatope) return;
    const char* family = !isSlide ? kMojiWait : (isSliding ? kMojiWaitSlideOn : kMojiWaitSlide);
    // A letter refused here leaves mojiCount, the twitch wait and the random sequence untouched.
    if (isScheduled(family)) return;

    resetHikuCounter(true);
    mojiCount += 1;

    const float rate = g_GameStatus.getGrowthRate();
    int chance = 0;
    // The draw below is 0 to 99 and passes when it equals the chance: an endless rate of 50
    // rewards 51 values in 100, a chance of 100 rewards all, and 0 still rewards one.
    if (g_GameStatus.isEndlessMode()) chance = std::min(static_cast<int>(rate), 100);
    else chance = matchesRequest ? 100 : 0;
    // Drawn even when the outcome is certain, so the random sequence stays the same.
    const bool reward = std::rand() % 100 <= chance;

    int kind = 0;
    float size = reward ? 1.0f : 0.8f;
    if (!isSlide) {
        kind = reward ? Moji::MOJI_TAP_C : Moji::MOJI_TAP;
        startMojiTimer(kMojiWait);
    } else {
        kind = isSliding ? (reward ? Moji::MOJI_SLIDE_ON_C : Moji::MOJI_SLIDE_ON)
                         : (reward ? Moji::MOJI_SLIDE_C : Moji::MOJI_SLIDE);
        // Slide turns and slide ends wait on separate timers, and a tap letter starts only its
        // own, so it never delays a slide letter.
        startMojiTimer(family);
        // Any letter holds the tap letters back too.
        if (!isScheduled(kMojiWait)) startMojiTimer(kMojiWait);
    }

    auto moji = Moji::create(kind);
    // Count and cooldown have already moved on, so a letter that cannot be created does not bring
    // the next one sooner.
    if (!moji) return;

    // Odd letters lean out to the right, even ones to the left.
    const float d = 150.0f + static_cast<float>(std::rand() % 300) * momoScale;
    const int r2 = std::rand() % 40;
    float angle = 0, tilt = 0;
    if (mojiCount % 2 != 0) {
        angle = 85.0f - static_cast<float>(r2);
        tilt = 5.0f + 0.5f * static_cast<float>(r2);
    } else {
        angle = 95.0f + static_cast<float>(r2);
        tilt = -5.0f - 0.3f * static_cast<float>(r2);
    }
    // Worked through for an odd letter: r2 = 25 gives an angle of 60 and a tilt of 17.5. With d =
    // 210 the letter starts 105 right of the peach's position and about 182 above it, near (425,
    // 374).
    const double rad = angle / 180.0 * kPi;
    moji->setPosition(kMomoX + d * static_cast<float>(std::cos(rad)), kMomoY + d * static_cast<float>(std::sin(rad)));
    moji->setRotation(tilt);
    // The letter starts squashed flat, either wide or tall, and springs from there to its even
    // final size.
    if (std::rand() % 2 != 0) moji->setScale(8.0f, 0.0f);
    else moji->setScale(0.0f, 6.0f);

    const int ra = std::rand();
    const int rb = std::rand();
    const engine::Vec2 drift(static_cast<float>(ra % 80 - 40), static_cast<float>((rb % 3 + 3) * 10));
    // The three parts overlap: the spring takes 0.4 s, the drift 0.7 s, and the fade runs from 0.5
    // to 0.7 s, so the letter is invisible just as RemoveSelf takes it out.
    moji->runAction(
        Sequence::create(Spawn::create(EaseElasticOut::create(ScaleTo::create(0.4f, size * momoScale), 0.4f),
                                       EaseOut::create(MoveBy::create(0.7f, drift), 3.0f),
                                       Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.2f))),
                         RemoveSelf::create()));
    addChild(moji.get(), 6);
}
