// The roulette's fixed layout, its state machine, the frame and the touches.
#include "game/scenes/roulette/MatingScene.h"

#include <cstdlib>

#include "engine/armature/ArmatureDataCache.h"
#include "engine/core/Context.h"
#include "engine/input/Touch.h"
#include "game/data/GameData.h"
#include "game/effects/Support.h"

using engine::nodes::Sprite;

namespace {

constexpr const char* kCurtainFile = "AnimExport/Export/CurtainAnim/CurtainAnim.ExportJson";
constexpr uint8_t kHighlightOpacity = 64;

}  // namespace

engine::RefPtr<engine::Scene> MatingScene::createScene() { return createSceneWith<MatingScene>(); }

// The first lit segment is drawn here, once per visit.
MatingScene::MatingScene() : cursor(std::rand() % kSegmentCount) {}

MatingScene::~MatingScene() = default;

bool MatingScene::init() {
    if (!TouchLayer::init()) return false;

    if (auto bg = Sprite::create("RouletteMenu/CurtainBG.png")) {
        bg->setPosition(320, 480);
        addChild(bg.get(), 0);
    }
    if (auto frame = Sprite::create("RouletteMenu/RouletteWaku.png")) {
        frame->setPosition(320, 528);
        addChild(frame.get(), 0);
    }
    // Below the first turn it waits at y 0, hidden behind the curtain.
    if (auto highlight = Sprite::create("RouletteMenu/RouletteEff.png")) {
        highlight->setPosition(320, 0);
        Support::setBlend(highlight.get(), Support::BLEND_SCREEN);
        highlight->setOpacity(kHighlightOpacity);
        // Order 2 puts it over the segments (1) and under the curtain (3); updateRoulette finds it
        // by this name.
        addChild(highlight.get(), 2, "NODE_ROULETTE_EFF");
    }
    engine::Context::current().get<engine::armature::ArmatureDataCache>().addArmatureFileInfo(kCurtainFile);
    if (auto anim = engine::armature::Armature::create("CurtainAnim")) {
        anim->setPosition(320, 480);
        addChild(anim.get(), 3);
        // Stays null when the armature cannot be made, so setLevel and setReturnSelect test it
        // before playing.
        curtain = anim.get();
    }
    auto holder = engine::Node::create();
    holder->setPosition(0, 0);
    addChild(holder.get(), 8, "NODE_CONFETTI");

    scheduleUpdate();
    setTouchType(TOUCH_SINGLE, false);
    return true;
}

void MatingScene::onEnterTransitionDidFinish() {
    TouchLayer::onEnterTransitionDidFinish();
    setMenuButton();
}

// Restarts the count at 0. Called from a touch, the new state's first update sees 0; called from
// inside update, it sees 1, because the count goes up after the switch.
void MatingScene::setState(int next) {
    state = next;
    stateFrames = 0;
}

void MatingScene::update(float dt) {
    TouchLayer::update(dt);
    switch (state) {
        case STATE_START:
            updateRoulette();
            // First true at 51. The menu stays until then so that its buttons can play the exit
            // actions setLevel gave them; removing it also frees the name for the next
            // setMenuButton.
            if (stateFrames > 50) {
                if (auto* menu = getChildByName("LEVEL_BTN")) menu->removeFromParent();
                setState(STATE_SPIN);
            }
            break;
        case STATE_SPIN:
            updateRoulette();
            // Equality makes the button once: the count rises by one per update, and the light
            // keeps running meanwhile.
            if (stateFrames == 40) showStopButton();
            break;
        case STATE_STOP:
            if (stateFrames == 40) setResultIn();
            if (stateFrames >= 51) updateConfetti();
            break;
        case STATE_RESULT: updateConfetti(); break;
        default: break;
    }
    ++stateFrames;

    // Done every frame because a tap on the stake sign changes what is affordable. Buttons dropped
    // by setLevel are null here, which applyTint ignores.
    if (auto* money = getChildByName("NODE_MONEY")) applyTint(money->getChildByName("NODE_MONEY_LABEL"));
    for (auto& button : levelButtons) applyTint(button.get());
}

void MatingScene::applyTint(engine::Node* node) const {
    if (!node) return;
    // Money equal to the stake stays white: with 500 yen and the 500 stake, 500 < 500 is false,
    // and setLevel accepts it too.
    node->setColor(g_GameData.money < stake() ? engine::Color3B(64, 64, 64) : engine::Color3B::white());
}

// Every touch is claimed so that its end reaches onTouchEnded; nothing is
// swallowed, so the menus still get theirs.
bool MatingScene::onTouchBegan(engine::input::Touch* touch, engine::input::Event*) {
    // The spin ends on the press, not on the lift, so the outcome is the segment lit at that
    // moment.
    if (touch->getId() == 0 && state == STATE_SPIN) stopRoulette(touch->getLocation());
    return true;
}

void MatingScene::onTouchEnded(engine::input::Touch* touch, engine::input::Event*) {
    if (touch->getId() != 0) return;
    if (state == STATE_SELECT) cycleBet(touch->getLocation());
    else if (state == STATE_RESULT) setResultOut();
}
