// The peach's movements, its idle twitch and speech bubble, the water drops and
// the hearts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/effects/Support.h"
#include "game/scenes/play/GameScene.h"

using engine::nodes::Sprite;
using namespace engine::actions;

namespace {

// The strings have to match the movement names in the peach's armature file. The return after the
// switch serves an int cast to the enum that matches no case.
const char* movementName(GameScene::MOMO_ANIM anim) {
    switch (anim) {
        case GameScene::ANIM_START: return "start";
        case GameScene::ANIM_PURU00: return "puru00";
        case GameScene::ANIM_PURU01: return "puru01";
        case GameScene::ANIM_PURU10: return "puru10";
        case GameScene::ANIM_PURU11: return "puru11";
        case GameScene::ANIM_PURU_H_SLIDE: return "puruHSlide";
        case GameScene::ANIM_PURU_V_SLIDE: return "puruVSlide";
        case GameScene::ANIM_HIKU00: return "hiku00";
        case GameScene::ANIM_HIKU01: return "hiku01";
    }
    return "start";
}

constexpr const char* kWaterBones[] = {"waterTop00", "waterTop01", "waterTop02", "waterTop03",
                                       "waterTop04", "waterBot00", "waterBot01", "waterBot02"};

}  // namespace

// currentAnim and animFrame change even without an armature, so the rest of the scene keeps a
// consistent state. Setting animFrame to 0 makes stepMomoAnim run a movement from its start, even
// when the same one is chosen again.
void GameScene::setMomoAnim(MOMO_ANIM anim) {
    if (momo) momo->getAnimation()->play(movementName(anim));
    currentAnim = anim;
    animFrame = 0;
}

// We step the movement ourselves, one frame per game frame, so it holds its last
// frame instead of following the file's loop flag.
void GameScene::stepMomoAnim() {
    if (!momo) return;
    engine::armature::ArmatureAnimation* anim = momo->getAnimation();
    anim->gotoAndPause(animFrame);
    if (!anim->isComplete()) animFrame += 1;
}

void GameScene::resetHikuCounter(bool afterLetter) { hikuCounter = afterLetter ? 55 : 25 + 12 * (std::rand() % 5); }

// A slide keeps drawing a fresh wait, so no twitch starts in the middle of it. Otherwise a wait of
// 25 is counted down over 25 frames and acts on the 26th. At a rate of 30 or less only a new wait
// is drawn.
void GameScene::updateHiku() {
    if (slideAxis != AXIS_NONE) {
        resetHikuCounter(false);
        return;
    }
    if (hikuCounter > 0) {
        hikuCounter -= 1;
        return;
    }
    resetHikuCounter(false);
    const float rate = g_GameStatus.getGrowthRate();
    // The draw in setHikuHiku runs from 0 to 99, so a chance of 100 gives the first digit 1 every
    // time, while 0 still gives it when the draw is 0, one value in 100.
    if (rate > 80) setHikuHiku(100);
    else if (rate > 30) setHikuHiku(0);
}

void GameScene::setHikuHiku(float chance) {
    // The letters option also silences the peach's chatter.
    if (!g_GameData.optOnomatope) return;
    const int a = std::rand() % 100;
    const int b = std::rand() % 3;
    char image[32];
    std::snprintf(image, sizeof image, "Hukidasi_%d%d.png", static_cast<float>(a) <= chance ? 1 : 0, b);
    const int x = std::rand() % 200 - 100;
    const int y = std::rand() % 100 + 150;
    if (auto bubble = Sprite::create(image)) {
        bubble->setScale(0);
        // The offsets, -100 to 99 across and 150 to 249 up, shrink with the peach: at scale 0.6, x
        // = 50 and y = 200 put the bubble at (350, 312).
        bubble->setPosition(kMomoX + static_cast<float>(x) * momoScale, kMomoY + static_cast<float>(y) * momoScale);
        bubble->runAction(Sequence::create(EaseElasticOut::create(ScaleTo::create(0.4f, 1.0f), 0.4f),
                                           FadeOut::create(0.2f), RemoveSelf::create()));
        addChild(bubble.get(), 6);
    }
    // The twitch plays even when the bubble's image did not load.
    setMomoAnim(std::rand() % 100 > 49 ? ANIM_HIKU01 : ANIM_HIKU00);
}

void GameScene::updateSweat() {
    if (!momo) return;
    // The drops vanish at rate 0 and reach full size at 50. At rate 25 k is 0.5, and with
    // momoScale at 0.6 a drop jitters between 0.3 and 0.425.
    const float k = std::min(2.0f * g_GameStatus.getGrowthRate() / 100.0f, 1.0f);
    for (const char* name : kWaterBones) {
        engine::armature::Bone* bone = momo->getBone(name);
        if (!bone) continue;
        const float sx = (static_cast<float>(std::rand() % 11) / 40.0f + momoScale) * k;
        const float sy = (static_cast<float>(std::rand() % 11) / 40.0f + momoScale) * k;
        bone->setScale(sx, sy);
    }
}

void GameScene::setHeartMark(const engine::Vec2& location) {
    const float f = g_GameStatus.getGrowthRate() / 100.0f;
    const float m = f > 1.0f ? 1.0f : 0.5f + 0.5f * f;
    // Drawn whether or not the image loads, so the random sequence does not depend on it.
    const int ra = std::rand();
    const int rb = std::rand();
    auto heart = Sprite::create("Heart.png");
    if (!heart) return;
    heart->setPosition(location);
    heart->setScale(0);
    Support::setBlend(heart.get(), Support::BLEND_SCREEN);
    // The heart drifts up to 200 to either side and rises 150 to 270, both times m. At rate 50 m
    // is 0.75, so the rise is 112.5 to 202.5.
    const engine::Vec2 by(static_cast<float>(ra % 400 - 200) * m, static_cast<float>((rb % 5 + 5) * 30) * m);
    heart->runAction(
        Sequence::create(Spawn::create(EaseElasticOut::create(ScaleTo::create(0.5f, 1.5f * m), 0.3f),
                                       EaseOut::create(MoveBy::create(0.5f, by), 2.0f), FadeOut::create(0.5f)),
                         RemoveSelf::create()));
    addChild(heart.get(), 5);
}
