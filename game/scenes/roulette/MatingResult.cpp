// The roulette's result: the window swings in, the turn takes effect (stake taken,
// four qualities raised, roulette achievements, the profile saved), confetti for
// the winning grades, and the window swings out again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "game/Config.h"
#include "game/data/GameData.h"
#include "game/effects/Confetti.h"
#include "game/host/AchievementHelper.h"
#include "game/scenes/roulette/MatingScene.h"
#include "game/sound/SoundManager.h"

namespace act = engine::actions;
using engine::Vec2;
using engine::nodes::Label;
using engine::nodes::Sprite;

namespace {

constexpr const char* kFont = "fonts/Nikumaru.fnt";
constexpr uint8_t kDimmerOpacity = 140;
// Indexed by rouletteLevel, so the order must follow the roulette levels.
constexpr const char* kAchievements[MatingScene::kLevelCount] = {kAchievementMatingEasy, kAchievementMatingNormal,
                                                                 kAchievementMatingHard};

// Pairs a row's label with a pointer to the profile field it raises, so one loop can both show and
// change four separate members.
struct ResultRow {
    const char* label;
    int32_t GameData::*field;
};
// Top to bottom.
constexpr ResultRow kRows[4] = {
    {"大きさ", &GameData::size},
    {"糖度", &GameData::sugar},
    {"色", &GameData::color},
    {"香り", &GameData::fragrance},
};

// A stored quality may be anything a saved file held; the sum is taken wide.
int32_t raised(int32_t quality, int n) {
    // In 32 bits a quality near the int32_t maximum would overflow before the cap could be
    // applied. Only the upper end is limited; a negative quality is simply raised by n.
    const int64_t sum = int64_t(quality) + n;
    return sum > MatingScene::kQualityMax ? MatingScene::kQualityMax : int32_t(sum);
}

}  // namespace

// Lower is better: 0 can earn the achievement, and up to 2 plays the winning sound. The cursor is
// read afresh on each call, so it must stay put from setResultIn() until the result is over.
int MatingScene::grade() const { return kRouletteGrade[rouletteLevel][cursor]; }

int MatingScene::getAddStatus() const {
    const int g = grade();
    // The spread is inclusive, and the + 1 also keeps the modulus above zero when the spread is 0.
    // The bet multiplies the whole sum: base 10, spread 5 and multiplier 2 would give even numbers
    // from 20 to 30. Each call rolls anew, so a caller must keep the number it wants to show.
    return (kAddBase[rouletteLevel][g] + std::rand() % (kAddSpread[rouletteLevel][g] + 1)) * kBetMultiplier[bet];
}

void MatingScene::setResultIn() {
    auto dimmer = Sprite::create();
    dimmer->setTextureRect(engine::Rect(0, 0, 640, 960));
    dimmer->setColor(engine::Color3B::black());
    dimmer->setPosition(320, 480);
    dimmer->setOpacity(0);
    dimmer->runAction(act::FadeTo::create(0.3f, kDimmerOpacity));
    addChild(dimmer.get(), 7, "BLACK");

    auto window = engine::Node::create();
    if (auto base = Sprite::create("RouletteMenu/Window.png")) window->addChild(base.get(), 0, "WIN_BASE");
    // Starts one screen height (960) above its resting place. The turn takes effect only once the
    // window has landed, as setResult() is the last step of its action.
    window->setPosition(320, 1440);
    window->setRotation(90);
    window->runAction(act::Sequence::create(
        act::Spawn::create(act::MoveTo::create(0.3f, Vec2(320, 480)), act::RotateTo::create(0.3f, 0)),
        act::CallFunc::create([this] { setResult(); })));
    SoundManager::getInstance()->playSe(grade() <= 2 ? "Sound/Se/Result.ogg" : "Sound/Se/GameOver.ogg");
    addChild(window.get(), 8, "WINDOW");
}

// Must run once per turn, since each call takes the stake and rolls the raises again.
void MatingScene::setResult() {
    const int g = grade();
    // Asked on every such result; an achievement already unlocked is the service's matter.
    if (stake() >= 5000 && g == 0) AchievementHelper::unlock(kAchievements[rouletteLevel]);
    g_GameData.addMoney(-stake());

    // A window without its base image still takes the turn; its rows sit at 0.
    auto* window = getChildByName("WINDOW");
    auto* base = window ? window->getChildByName("WIN_BASE") : nullptr;
    const float w = base ? base->getContentSize().width : 0;
    const float h = base ? base->getContentSize().height : 0;
    // Positions are relative to the window node. With a base 600 high, y0 is 6, the title sits at
    // 156 and the rows at 6, -72, -150 and -228.
    const float y0 = 0.01f * h;

    if (window) {
        if (auto title = Sprite::create("RouletteMenu/ResultFont_" + std::to_string(g) + ".png")) {
            title->setScale(3.0f);
            title->setPosition(0, y0 + 0.25f * h);
            title->setOpacity(0);
            title->runAction(act::Spawn::create(act::FadeIn::create(0.3f), act::ScaleTo::create(0.3f, 1.0f)));
            window->addChild(title.get());
        }
    }

    for (int i = 0; i < 4; ++i) {
        engine::RefPtr<Label> name;
        engine::RefPtr<act::FiniteTimeAction> reveal;
        if (window) name = Label::createWithBMFont(kFont, kRows[i].label, engine::nodes::TextHAlignment::LEFT);
        if (name) {
            name->setPosition(-0.4f * w, y0 - 0.13f * h * float(i));
            name->setAnchorPoint(Vec2(0, 0.5f));
            name->setScale(3.0f);
            name->setOpacity(0);
            // The last row waits 0.15 x 3 + 0.2 = 0.65 s and is done at 0.95 s, just inside the
            // 1.0 s before STATE_RESULT.
            reveal =
                act::Sequence::create(act::DelayTime::create(0.15f * float(i) + 0.2f),
                                      act::Spawn::create(act::FadeIn::create(0.3f), act::ScaleTo::create(0.3f, 1.6f)));
            name->runAction(reveal);
            window->addChild(name.get());
        }

        // Rolled and applied even when the row has no label; the skip comes only afterwards, so a
        // missing font or window never costs the player a raise.
        const int n = getAddStatus();
        int32_t& quality = g_GameData.*kRows[i].field;
        quality = raised(quality, n);

        if (!name) continue;
        char text[24];
        std::snprintf(text, sizeof text, "+%d", n);
        if (auto value = Label::createWithBMFont(kFont, text, engine::nodes::TextHAlignment::LEFT)) {
            value->setPosition(0.4f * w, name->getPositionY());
            value->setAnchorPoint(Vec2(1, 0.5f));
            // The value copies the name's starting scale and opacity, so the cloned action shows
            // both alike.
            value->setScale(name->getScaleX(), name->getScaleY());
            value->setOpacity(name->getOpacity());
            value->runAction(reveal->clone());
            window->addChild(value.get());
        }
    }

    // Saved after the stake and all four raises, so one save holds the whole turn.
    g_GameData.saveHighScore();
    runAction(
        act::Sequence::create(act::DelayTime::create(1.0f), act::CallFunc::create([this] { setState(STATE_RESULT); })));
}

void MatingScene::updateConfetti() {
    const int period = kConfettiPeriod[grade()];
    // A period of 0 means no confetti for this grade, and testing it first avoids a modulo by
    // zero. A period of 4 would throw at frames 0, 4, 8 and so on.
    if (period == 0 || stateFrames % unsigned(period) != 0) return;
    Confetti::addTo(getChildByName("NODE_CONFETTI"));
}

void MatingScene::setResultOut() {
    setState(STATE_CLOSE);
    SoundManager::getInstance()->playSe("Sound/Se/Puni.ogg");
    if (auto* dimmer = getChildByName("BLACK"))
        dimmer->runAction(act::Sequence::create(act::FadeOut::create(0.3f), act::RemoveSelf::create()));
    // Leaves through the bottom and keeps turning the way it came in: 90 to 0 on arrival, 0 to -90
    // now.
    if (auto* window = getChildByName("WINDOW"))
        window->runAction(act::Sequence::create(
            act::Spawn::create(act::MoveTo::create(0.3f, Vec2(320, -480)), act::RotateTo::create(0.3f, -90)),
            act::RemoveSelf::create()));
    // Runs on the scene rather than on the window, so the return comes after 0.3 s even if there
    // is no window to move.
    runAction(
        act::Sequence::create(act::DelayTime::create(0.3f), act::CallFunc::create([this] { setReturnSelect(); })));
}
