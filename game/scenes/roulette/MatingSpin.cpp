// The running light, the stop button and the stop. The outcome is the segment lit
// by the last update before the touch: there is no slowing down and no draw.
#include "engine/actions/Actions.h"
#include "game/effects/Support.h"
#include "game/scenes/common/WayOut.h"
#include "game/scenes/roulette/MatingScene.h"
#include "game/sound/SoundManager.h"

namespace act = engine::actions;
using engine::nodes::Sprite;

namespace {

const engine::Vec2 kStopAt(320, 105.6f);

// Grows threefold while it fades out in 0.15 s, then goes.
engine::RefPtr<act::FiniteTimeAction> burst() {
    return act::Sequence::create(act::Spawn::create(act::ScaleTo::create(0.15f, 3.0f), act::FadeOut::create(0.15f)),
                                 act::RemoveSelf::create());
}

}  // namespace

void MatingScene::updateRoulette() {
    bool step = true;  // the hard level steps every frame
    if (rouletteLevel == LEVEL_EASY) step = stateFrames % 3 == 0;
    else if (rouletteLevel == LEVEL_NORMAL) step = stateFrames % 2 == 0;
    if (step) {
        ++cursor;
        SoundManager::getInstance()->playSe("Sound/Se/RouletteMove.ogg");
    }
    cursor %= kSegmentCount;

    auto* highlight = getChildByName("NODE_ROULETTE_EFF");
    if (highlight && segments[cursor]) highlight->setPositionY(segments[cursor]->getPositionY());
    for (int i = 0; i < kSegmentCount; ++i) {
        if (!segments[i]) continue;
        segments[i]->setColor(i == cursor ? engine::Color3B::white() : engine::Color3B(128, 128, 128));
    }
}

void MatingScene::showStopButton() {
    // Plain when its picture is missing: a spin that cannot be stopped traps the player.
    auto stop = createImageOrPlain("RouletteMenu/Stop.png", engine::Size(240, 110), engine::Color3B(230, 90, 90));
    stop->setPosition(kStopAt);
    stop->setScaleY(0);
    stop->runAction(act::ScaleTo::create(0.2f, 1, 1));
    addChild(stop.get(), 3, "NODE_STOP");
}

// A touch counts where the button is drawn now, pop-in included.
void MatingScene::stopRoulette(engine::Vec2 location) {
    auto* stop = getChildByName("NODE_STOP");
    if (!stop || !stop->getBoundingBox().containsPoint(location)) return;

    if (segments[cursor]) {
        if (auto flash = Sprite::create("RouletteMenu/RouletteEff.png")) {
            flash->setPosition(segments[cursor]->getPosition());
            Support::setBlend(flash.get(), Support::BLEND_ADD);
            flash->runAction(burst());
            // It shares the highlight's name but lives only while nothing looks it up.
            addChild(flash.get(), 2, "NODE_ROULETTE_EFF");
        }
    }
    stop->runAction(burst());
    SoundManager::getInstance()->playSe("Sound/Se/RouletteStop.ogg");
    setState(STATE_STOP);
}
