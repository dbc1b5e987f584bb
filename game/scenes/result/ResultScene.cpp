/*
 * Builds the result screen and moves it from the reveal to the player's first tap. init() places
 * the fixed parts and starts the frame updates, while the rows wait for the enter transition to
 * end. The price glow links the two: its action sets pricePulse, and update() then drives its
 * opacity and slows the confetti. onTouchBegan() uses the phase and its frame count to accept one
 * tap, which opens either the offer or the finish buttons.
 */
#include "game/scenes/result/ResultScene.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/nodes/Sprite.h"
#include "game/Config.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/effects/Confetti.h"
#include "game/effects/Support.h"
#include "game/host/AchievementHelper.h"
#include "game/host/UnityAdsHelper.h"
#include "game/sound/SoundManager.h"

namespace act = engine::actions;
using engine::Vec2;
using engine::nodes::Label;
using engine::nodes::Sprite;
using engine::nodes::TextHAlignment;

namespace {

// The window is added at kZRows too, so the confetti falls behind it as well as behind the text,
// yet in front of the background.
constexpr int kZBackground = 0;
constexpr int kZConfetti = 5;
constexpr int kZRows = 7;
constexpr const char* kPlainFont = "fonts/Nikumaru.fnt";
constexpr const char* kGoldFont = "fonts/GoldFont.fnt";
constexpr const char* kRowTitles[5] = {"獲得EXP", "成長率", "糖度", "サイズ", "価格"};

// The argument's type must match the pattern: this overload takes the %f patterns, the int one
// takes %d. Text beyond 63 bytes is cut.
std::string format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
std::string format(const char* fmt, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Wait for the row's turn, then fade in while shrinking from 4.5 to 1.5.
engine::RefPtr<act::FiniteTimeAction> rowAction(int row) {
    // Row 0 starts at 0.1 s and row 4 at 0.1 + 0.25 x 4 = 1.1 s, ending at 1.4 s. Each row starts
    // 0.05 s before the one above has finished.
    return act::Sequence::create(act::DelayTime::create(0.1f + 0.25f * float(row)),
                                 act::Spawn::create(act::FadeIn::create(0.3f), act::ScaleTo::create(0.3f, 1.5f)));
}

// A row label as every row starts: big, transparent, waiting for its action.
engine::RefPtr<Label> rowLabel(const char* font, const std::string& text, TextHAlignment align, Vec2 pos, Vec2 anchor) {
    auto label = Label::createWithBMFont(font, text, align);
    if (!label) return nullptr;
    label->setPosition(pos);
    label->setAnchorPoint(anchor);
    label->setScale(4.5f);
    label->setOpacity(0);
    return label;
}

}  // namespace

engine::RefPtr<engine::Scene> ResultScene::createScene() { return createSceneWith<ResultScene>(); }

ResultScene::~ResultScene() = default;

bool ResultScene::init() {
    if (!TouchLayer::init()) return false;

    if (auto bg = Sprite::create("Menu/BgMenu.png")) {
        bg->setPosition(320, 480);
        addChild(bg.get(), kZBackground);
    }
    if (auto window = Sprite::create("Menu/ResultWindow.png")) {
        window->setPosition(320, 480);
        addChild(window.get(), kZRows);
    }
    // update() looks this holder up by name and hands it to Confetti as the parent for the pieces.
    auto holder = engine::Node::create();
    holder->setPosition(0, 0);
    addChild(holder.get(), kZConfetti, "NODE_CONFETTI");

    scheduleUpdate();
    setPhase(PHASE_REVEAL);
    return true;
}

// The count restarts even when the same phase is set again, so phaseFrames tells the frames since
// the latest call, not since the phase first began.
void ResultScene::setPhase(ResultPhase next) {
    phase = next;
    phaseFrames = 0;
}

void ResultScene::onEnterTransitionDidFinish() {
    TouchLayer::onEnterTransitionDidFinish();
    unlockGrowthAchievements();
    for (int row = 0; row < 5; ++row) buildRow(row);
    SoundManager::getInstance()->playSe("Sound/Se/Result.ogg");
    // Until then the rows are still coming in; a tap would only cut them short.
    runAction(act::Sequence::create(act::DelayTime::create(kTouchEnableDelay),
                                    act::CallFunc::create([this] { setTouchType(TOUCH_SINGLE, false); })));
}

// Asked on every result; an achievement already unlocked is the service's matter.
void ResultScene::unlockGrowthAchievements() {
    const float rate = g_GameStatus.getGrowthRate();
    // The limits are strict and add up: a rate of exactly 100 unlocks nothing, and 600 unlocks the
    // first two.
    if (rate > 100.0f) AchievementHelper::unlock(kAchievementGrowth100);
    if (rate > 500.0f) AchievementHelper::unlock(kAchievementGrowth500);
    if (rate > 1000.0f) AchievementHelper::unlock(kAchievementGrowth1000);
}

// Title and value run clones of one action, so they arrive together. A title that can't be created
// is skipped without holding back its value.
void ResultScene::buildRow(int row) {
    const float y = kRowY[row];
    auto action = rowAction(row);
    if (auto title = rowLabel(kPlainFont, kRowTitles[row], TextHAlignment::LEFT, Vec2(kTitleX, y), Vec2(0, 0.5f))) {
        title->runAction(action->clone());
        addChild(title.get(), kZRows);
    }

    std::string text;
    switch (row) {
        case 0: text = format("%d", g_GameStatus.getGetExp()); break;
        case 1: text = format("%.2f%%", double(g_GameStatus.getGrowthRate())); break;
        case 2: text = format("%.1f度", double(getSugar())); break;
        case 3: text = format("%.1fg", double(getSize())); break;
        default: text = format("%d円", getPrice()); break;
    }
    auto value =
        rowLabel(row == 4 ? kGoldFont : kPlainFont, text, TextHAlignment::RIGHT, Vec2(kValueX, y), Vec2(1, 0.5f));
    // The marks, the glow and the badge are placed from the value label, so without it they are
    // left out too. Without the price glow, update() throws no confetti either.
    if (!value) return;
    value->runAction(action->clone());
    addChild(value.get(), kZRows);

    if (row == 0) addMultiplyMark(value.get(), "NODE_EXP_MULTI");
    if (row == 4) {
        addMultiplyMark(value.get(), "NODE_PRICE_MULTI");
        addPriceGlow(value.get());
        addNewRecordBadge(value.get());
    }
}

// Before its rotation the mark's lower-left corner sits at the value's right end,
// at mid-height; it pulses unseen until a bonus is taken.
void ResultScene::addMultiplyMark(const Label* value, const char* name) {
    auto mark = Sprite::create("Menu/Multiply.png");
    if (!mark) return;
    const engine::Size size = mark->getContentSize();
    mark->setPosition(value->getPosition() + Vec2(size.width / 2, size.height / 2));
    mark->setRotation(25);
    mark->runAction(act::RepeatForever::create(
        act::Sequence::create(act::ScaleTo::create(0.35f, 1.5f), act::ScaleTo::create(0.35f, 0.7f))));
    // Hidden until setMultiplyMark() finds it by the name given here and shows it, so the two must
    // use the same names.
    mark->setVisible(false);
    addChild(mark.get(), kZRows, name);
}

// A second copy of the price, one point higher and blended additively. It runs the price row's own
// action to arrive in step with it. pricePulse is set only when that action ends, because from
// then on update() writes the opacity every frame and would fight the fade-in.
void ResultScene::addPriceGlow(const Label* price) {
    auto glow = rowLabel(kGoldFont, price->getString(), TextHAlignment::RIGHT, price->getPosition() + Vec2(0, 1),
                         Vec2(1, 0.5f));
    if (!glow) return;
    Support::setBlend(glow.get(), Support::BLEND_ADD);
    glow->runAction(act::Sequence::create(rowAction(4), act::CallFunc::create([this] { pricePulse = true; })));
    addChild(glow.get(), kZRows, "PRICE_EFF");
}

// Decided before endScene raises the maximum: equal to the record is no record.
void ResultScene::addNewRecordBadge(const Label* price) {
    if (!(g_GameData.maxReward < getPrice())) return;
    auto badge = Sprite::create("Menu/NewRecord.png");
    if (!badge) return;
    badge->setPosition(price->getPosition() + Vec2(0, 35));
    badge->setAnchorPoint(Vec2(1, 0.5f));
    badge->setOpacity(0);
    // The 1.1 s wait equals the price row's delay, so the badge fades in together with the price.
    badge->runAction(act::Sequence::create(
        act::DelayTime::create(1.1f), act::Spawn::create(act::FadeIn::create(0.3f), act::ScaleTo::create(0.3f, 1.0f))));
    addChild(badge.get(), kZRows);
}

void ResultScene::update(float) {
    // The glow also serves as the start signal for the confetti: none is thrown before buildRow()
    // has added it.
    if (auto* glow = getChildByName<Label>("PRICE_EFF")) {
        if (pricePulse) {
            ++effectFrame;
            // The absolute sine gives one pulse about every 16 frames (pi / 0.2). Frame 8 gives
            // sin(1.6), an opacity of 254; frame 16 gives sin(3.2), an opacity of 14.
            const float level = std::fabs(std::sin(float(effectFrame) * 0.2f)) * 255.0f;
            glow->setOpacity(uint8_t(level > 255.0f ? 255 : int(level)));
        }
        // Every frame until the glow pulses (effectFrame stays 0), then every fourth.
        if (effectFrame % 4 == 0) Confetti::addTo(getChildByName("NODE_CONFETTI"));
    }
    ++phaseFrames;
}

bool ResultScene::onTouchBegan(engine::input::Touch*, engine::input::Event*) {
    // The first frame count that passes is 81. Accepting a tap changes the phase, so later taps
    // end here, still claimed.
    if (phase != PHASE_REVEAL || phaseFrames <= kTapDelayFrames) return true;
    // The host is asked first, whatever the price.
    if (UnityAdsHelper::canShow() && getPrice() > 0) {
        // Below the top level the kinds alternate from play to play; at the top
        // level EXP would be worthless, so it is always money.
        if (g_GameStatus.playCount % 2 != 0) bonusKind = BONUS_PRICE;
        else bonusKind = g_GameData.level < GameData::kMaxLevel ? BONUS_EXP : BONUS_PRICE;
        // The phase is set before the offer is built, because setSelectAdMovie() moves on to
        // PHASE_FINISH itself when neither button can be created; setting it afterwards would undo
        // that. bonusKind must also be chosen by now, as the window's text depends on it.
        setPhase(PHASE_AD_OFFER);
        setSelectAdMovie();
    } else {
        // bonusKind stays BONUS_NONE on this path, and endScene() credits the plain amounts.
        setPhase(PHASE_FINISH);
        setEndTweetBtn();
    }
    return true;
}
