// The roulette's selection screen: title sign, level and back buttons, money
// display, stake signs; the stake cycling, the start of a turn and the way back.
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/effects/Support.h"
#include "game/scenes/SceneFiles.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/common/WayOut.h"
#include "game/scenes/roulette/MatingScene.h"
#include "game/sound/SoundManager.h"

namespace act = engine::actions;
using engine::Vec2;
using engine::nodes::Label;
using engine::nodes::Sprite;
using engine::nodes::TextHAlignment;

namespace {

constexpr const char* kClick = "Sound/Se/Puni.ogg";
constexpr const char* kFont = "fonts/Nikumaru.fnt";
constexpr const char* kBgm = "Sound/Bgm/Roulette.ogg";
constexpr int kBgmFadeFrames = 20;
constexpr int kZSelection = 8;
// setLevel sends the title sign back to the away point instead of removing it, so setMenuButton
// can slide the same node in again.
const Vec2 kSignShown(320, 835.2f);
const Vec2 kSignAway(320, 1248);
const Vec2 kBetSignAt(268.8f, 105.6f);
constexpr const char* kLevelImages[MatingScene::kLevelCount] = {
    "RouletteMenu/RouletteEasyBtn.png", "RouletteMenu/RouletteNormalBtn.png", "RouletteMenu/RouletteHardBtn.png"};

void click() { SoundManager::getInstance()->playSe(kClick); }

std::string betImage(int i) { return "RouletteMenu/Bet_" + std::to_string(i) + ".png"; }

std::string segmentImage(int grade) {
    // Grade 3 gives RouletteMenu/Roulette_03.png, 28 characters plus the terminator, which fits
    // the buffer.
    char path[48];
    std::snprintf(path, sizeof path, "RouletteMenu/Roulette_%02d.png", grade);
    return path;
}

// Squashed flat, then grown to full size in 0.2 s.
void popIn(engine::Node* node) {
    node->setScaleY(0);
    node->runAction(act::ScaleTo::create(0.2f, 1, 1));
}

// Squashed flat in 0.2 s, then gone.
void squashAway(engine::Node* node) {
    node->runAction(act::Sequence::create(act::ScaleTo::create(0.2f, 1, 0), act::RemoveSelf::create()));
}

}  // namespace

// Runs on entry and after each turn. The sign is built once and kept, while the level menu is
// built anew because update removed the last one.
void MatingScene::setMenuButton() {
    SoundManager::getInstance()->playBgm(kBgm, true);
    if (!getChildByName("NODE_KANBAN")) buildTitleSign();
    if (auto* sign = getChildByName("NODE_KANBAN"))
        sign->runAction(act::EaseBackOut::create(act::MoveTo::create(0.6f, kSignShown)));
    buildLevelMenu();
}

void MatingScene::buildTitleSign() {
    auto sign = engine::Node::create();
    sign->setPosition(kSignAway);
    if (auto title = Sprite::create("RouletteMenu/RouletteTitle.png")) sign->addChild(title.get());
    if (auto light = Sprite::create("RouletteMenu/RouletteTitleLight_00.png")) {
        light->runAction(act::RepeatForever::create(act::Animate::create(
            {"RouletteMenu/RouletteTitleLight_00.png", "RouletteMenu/RouletteTitleLight_01.png"}, 0.5f)));
        Support::setBlend(light.get(), Support::BLEND_ADD);
        sign->addChild(light.get());
    }
    // In front of the curtain (3) and behind the buttons and stake signs (8).
    addChild(sign.get(), 7, "NODE_KANBAN");
}

// Level buttons, back button, money display, stake signs and, last, the menu.
void MatingScene::buildLevelMenu() {
    std::array<engine::RefPtr<engine::MenuItemImage>, kLevelCount> items;
    for (int i = 0; i < kLevelCount; ++i) {
        const char* image = kLevelImages[i];
        items[i] = engine::MenuItemImage::create(image, image, [this, i](engine::Ref*) { setLevel(i); });
        // The scene shares each button with the menu so that update can tint it.
        levelButtons[i] = items[i];
        if (!items[i]) continue;
        applyTint(items[i].get());
        // Measured before popIn, which sets the vertical scale to 0 and would make this height 0.
        // With h 100 the three buttons sit at 80, 0 and -80 around the menu's origin.
        const float h = items[i]->getBoundingBox().size.height;
        items[i]->setPositionY(0.8f * h - 0.8f * h * float(i));
        popIn(items[i].get());
    }

    auto back = createBackButton([this](engine::Ref*) { onBack(); });
    if (items[LEVEL_HARD]) {
        const engine::MenuItemImage* hard = items[LEVEL_HARD].get();
        const Vec2 h = hard->getPosition();
        const float hw = hard->getBoundingBox().size.width;
        // The content height ignores scale; the bounding box is flat here because popIn has
        // already squashed the button. Its width is unaffected.
        const float hh = hard->getContentSize().height;
        const float bw = back->getBoundingBox().size.width;
        // With hw 200, bw 100 and hh 100 the back button lands 20 to the right of the hard
        // button's position and 75 below it.
        back->setPosition(h.x + 0.5f * hw - 0.8f * bw, h.y - 0.75f * hh);
    }

    std::vector<engine::RefPtr<engine::MenuItem>> entries;
    for (auto& item : items)
        if (item) entries.emplace_back(item);
    entries.emplace_back(back);
    auto menu = engine::Menu::createWithArray(entries);
    menu->setPosition(320, 384);

    buildMoneyDisplay();
    buildBetSigns();
    addChild(menu.get(), kZSelection, "LEVEL_BTN");
}

void MatingScene::buildMoneyDisplay() {
    auto display = engine::Node::create();
    display->setPosition(320, 672);
    // The display's own tint must not sit on top of the label's per-frame one.
    display->setCascadeColorEnabled(false);
    // Without the plate the width stays 0 and both labels are anchored at x 0. With a width of 500
    // the caption starts at -160 and the amount ends at 160.
    float w = 0;
    if (auto plate = Sprite::create("RouletteMenu/MoneyDisp.png")) {
        w = plate->getContentSize().width;
        display->addChild(plate.get());
    }
    if (auto caption = Label::createWithBMFont(kFont, "所持金 : ", TextHAlignment::LEFT)) {
        caption->setPosition(-0.32f * w, 0);
        caption->setAnchorPoint(Vec2(0, 0.5f));
        display->addChild(caption.get());
    }
    // The text is fixed when built; a changed balance shows after a turn because setReturnSelect
    // has the display built again.
    if (auto value = Label::createWithBMFont(kFont, std::to_string(g_GameData.money) + "円", TextHAlignment::RIGHT)) {
        value->setPosition(0.32f * w, 0);
        value->setAnchorPoint(Vec2(1, 0.5f));
        display->addChild(value.get(), 0, "NODE_MONEY_LABEL");
    }
    applyTint(display.get());
    addChild(display.get(), kZSelection, "NODE_MONEY");
}

void MatingScene::buildBetSigns() {
    // The signs share one spot and only the chosen one is visible, so cycleBet merely switches
    // visibility. The hidden ones are not squashed and later appear at full size.
    for (int i = 0; i < kBetCount; ++i) {
        auto sign = Sprite::create(betImage(i));
        betSigns[i] = sign;
        if (!sign) continue;
        sign->setPosition(kBetSignAt);
        if (i == bet) popIn(sign.get());
        else sign->setVisible(false);
        addChild(sign.get(), kZSelection);
    }
}

void MatingScene::cycleBet(Vec2 location) {
    Sprite* shown = betSigns[bet].get();
    // The touch area is the sign as drawn now, so it is thin while popIn still runs.
    if (!shown || !shown->getBoundingBox().containsPoint(location)) return;
    click();
    shown->setVisible(false);
    // Wraps from 3 to 0, that is from 5000 yen back to 100.
    bet = (bet + 1) % kBetCount;
    if (Sprite* next = betSigns[bet].get()) next->setVisible(true);
}

void MatingScene::setLevel(int level) {
    // Money is only compared here; the stake is taken when the result is shown.
    if (stake() > g_GameData.money) return;
    // The level indexes kRouletteGrade below, so a value outside 0 to 2 must not get through.
    if (level < LEVEL_EASY || level > LEVEL_HARD) return;
    click();
    SoundManager::getInstance()->stopBgm(kBgmFadeFrames);
    // It plays again when the turn is over.
    scenes::preload({{scenes::File::Music, kBgm}});
    // Ends the per-frame tint; the menu still owns the buttons, so their exit actions can play.
    for (auto& button : levelButtons) button.reset();
    rouletteLevel = level;

    auto* menu = dynamic_cast<engine::Menu*>(getChildByName("LEVEL_BTN"));
    if (!menu) return;
    // Keeps a second tap from starting another turn or leaving while the buttons go.
    menu->setEnabled(false);
    // The chosen button lingers and fades; the others fold away. The update
    // removes the menu itself once the light has run in.
    const auto& items = menu->getChildren();
    for (size_t i = 0; i < items.size(); ++i) {
        if (int(i) == level)
            items[i]->runAction(act::Sequence::create(act::DelayTime::create(0.2f), act::FadeOut::create(0.2f)));
        else items[i]->runAction(act::ScaleTo::create(0.2f, 1, 0));
    }

    if (curtain) curtain->getAnimation()->play("Open");
    if (auto* sign = getChildByName("NODE_KANBAN"))
        sign->runAction(act::EaseOut::create(act::MoveTo::create(0.6f, kSignAway), 0.3f));
    if (auto* money = getChildByName("NODE_MONEY")) squashAway(money);
    for (auto& sign : betSigns) {
        if (!sign) continue;
        // A hidden sign can go at once; the scene graph keeps the visible one alive after the
        // reset until its action ends.
        if (!sign->isVisible()) sign->removeFromParent();
        else squashAway(sign.get());
        sign.reset();
    }

    for (int i = 0; i < kSegmentCount; ++i) {
        if (segments[i]) segments[i]->removeFromParent();
        segments[i] = Sprite::create(segmentImage(kRouletteGrade[level][i]));
        if (!segments[i]) continue;
        // Index 0 on top; with equal heights the column is centred on y 528.
        const float h = segments[i]->getContentSize().height;
        // With h 60, index 0 lies at 30 + 528 + 240 = 798 and index 9 at 798 - 540 = 258; their
        // middle is 528.
        segments[i]->setPosition(320, (0.5f * h + 528) + 4 * h - float(i) * h);
        segments[i]->setColor(engine::Color3B(128, 128, 128));
        addChild(segments[i].get(), 1);
    }
    // Comes last, so that the first update of the turn finds the level and the segments in place.
    setState(STATE_START);
}

void MatingScene::onBack() {
    // One tap leaves once: a disabled menu takes neither a second back nor a level.
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByName("LEVEL_BTN"))) menu->setEnabled(false);
    click();
    SoundManager::getInstance()->stopBgm(kBgmFadeFrames);
    g_GameStatus.reset();
    SceneChangeScene::nextScene(this, SceneChangeScene::NEXT_MAIN_MENU);
}

// The finished turn's segments stay behind the closing curtain until the next
// setLevel replaces them.
void MatingScene::setReturnSelect() {
    if (curtain) curtain->getAnimation()->play("Close");
    setMenuButton();
    // Set after the signs exist again, as cycleBet acts only in STATE_SELECT and needs them.
    setState(STATE_SELECT);
}
