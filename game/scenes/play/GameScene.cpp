// The play's build, its entry, the per-frame order and the end of the play.
#include "game/scenes/play/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/core/Context.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "game/data/GameStatus.h"
#include "game/effects/Support.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/common/WayOut.h"
#include "game/sound/SoundManager.h"

using engine::Vec2;
using engine::armature::Armature;
using engine::nodes::Label;
using engine::nodes::Sprite;

namespace {

constexpr float kGaugeX = 320, kGaugeY = 892.8f;
constexpr const char* kGrowthFont = "fonts/GrouwthFont_Area-export.fnt";

bool loadArmature(const char* path) {
    return engine::Context::current().get<engine::armature::ArmatureDataCache>().addArmatureFileInfo(path);
}

// A sprite placed and added when its image loads; the play goes on without it.
Sprite* addSprite(engine::Node* parent, const char* image, Vec2 pos, int z, const char* name = "") {
    auto sprite = Sprite::create(image);
    if (!sprite) return nullptr;
    sprite->setPosition(pos);
    parent->addChild(sprite.get(), z, name);
    return sprite.get();
}

}  // namespace

engine::RefPtr<engine::Scene> GameScene::createScene() { return createSceneWith<GameScene>(); }

GameScene::~GameScene() = default;

// The nodes are built first because updateStatusDisp finds the gauge and labels by name and
// updateRequest starts a movement on the guide. A missing image or armature just leaves its node
// out.
bool GameScene::init() {
    if (!TouchLayer::init()) return false;
    buildBackground();
    buildMomo();
    buildGauge();
    buildSigns();
    buildLabels();

    scheduleUpdate();
    g_GameStatus.playCount += 1;
    // Only a seed in normal mode: requestTimer is 0 and timeLeft 1200, so updateRequest below
    // flips it at once. Drawing 0 (tap) opens the play with a slide request and a wait of 60 to
    // 300 frames. In endless mode updateRequest returns early and the drawn value stays.
    requestType = std::rand() & 1;
    timeLeft = kPlayFrames;
    updateStatusDisp();
    updateRequest();
    // Touches stay off until the ready sign has finished.
    return true;
}

// Depth sets what covers what: backdrop 0, glows 3, peach 4, hearts 5, letters and bubbles 6,
// gauge and signs 7. The glows start transparent; BG_EFF is faded in on entry, the other two
// follow updateBackground.
void GameScene::buildBackground() {
    const Vec2 centre(320, 480);
    addSprite(this, "BgMain.png", centre, 0);
    if (Sprite* glow = addSprite(this, "BgMainEff.png", centre, 3, "BG_EFF")) {
        glow->setOpacity(0);
        glow->setColor(engine::Color3B(128, 128, 128));
    }
    bgPink = addSprite(this, "BgPink.png", centre, 3);
    if (bgPink) {
        bgPink->setOpacity(0);
        Support::setBlend(bgPink, Support::BLEND_SCREEN);
    }
    pika = addSprite(this, "Pika.png", centre, 3);
    if (pika) {
        pika->setOpacity(0);
        pika->setScale(2.2f);
        Support::setBlend(pika, Support::BLEND_ADD);
    }
}

void GameScene::buildMomo() {
    loadArmature("AnimExport/Export/MomoAnim/MomoAnim.ExportJson");
    auto peach = Armature::create("MomoAnim");
    if (!peach) return;
    momo = peach.get();
    momo->setPosition(kMomoX, kMomoY);
    setMomoAnim(ANIM_START);
    addChild(momo, 4);
    // Both slide movements are posed over this many frames.
    slideFrames = momo->getAnimation()->getMovementFrameCount("puruVSlide");
}

void GameScene::buildGauge() {
    Vec2 framePos(kGaugeX, kGaugeY);
    if (Sprite* frame = addSprite(this, "GrowthGageWaku.png", framePos, 7)) framePos = frame->getPosition();
    if (auto fill = Sprite::create("GrowthGage.png")) {
        // Anchored at its left middle and moved left by half its width, the fill lies centred on
        // the frame: if 400 wide, it starts at 320 - 200 = 120. When updateStatusDisp trims the
        // texture rectangle, the left edge stays put and only the right one moves.
        fill->setAnchorPoint(Vec2(0, 0.5f));
        fill->setPosition(framePos.x - fill->getContentSize().width * 0.5f, framePos.y);
        addChild(fill.get(), 7, "GAGE");
    }
    if (Sprite* glow = addSprite(this, "GrowthGage.png", framePos, 7, "GAGE_EFF")) {
        Support::setBlend(glow, Support::BLEND_ADD);
        glow->setVisible(false);
        using namespace engine::actions;
        // Each round ends at scale 1.3 by 3.5 and opacity 0. The callback puts both back; without
        // it the next round would start from those end values and the glow would stay invisible.
        auto pulse = Sequence::create(Spawn::create(ScaleTo::create(0.15f, 1.3f, 3.5f), FadeOut::create(0.15f)),
                                      CallFunc::createWithNode([](engine::Node* n) {
                                          n->setScale(1.0f);
                                          n->setOpacity(255);
                                      }));
        glow->runAction(RepeatForever::create(pulse));
    }
}

void GameScene::buildSigns() {
    loadArmature("AnimExport/Export/ReadyGo/ReadyGo.ExportJson");
    if (auto ready = Armature::create("ReadyGo")) {
        ready->setPosition(320, 576);
        ready->setScale(1.3f);
        // Hidden until the scene is on screen: update takes visible and complete together as the
        // end of the sign, so a sign not yet played cannot start the play.
        ready->setVisible(false);
        ready->getAnimation()->setFrameEventCallFunc([](engine::armature::Bone*, const std::string& name, int, int) {
            if (name == "se") SoundManager::getInstance()->playSe("Sound/Se/Go.ogg");
        });
        addChild(ready.get(), 7, "READY");
    }
    loadArmature("AnimExport/Export/Guide/Guide.ExportJson");
    if (auto g = Armature::create("Guide")) {
        guide = g.get();
        guide->setPosition(320, 672);
        guide->setScale(0.8f);
        guide->setVisible(false);
        addChild(guide, 7);
    }
    // Shown at time over only; loaded now so the end does not wait for the file.
    loadArmature("AnimExport/Export/End/End.ExportJson");
}

void GameScene::buildLabels() {
    if (auto growth = Label::createWithBMFont(kGrowthFont, "", engine::nodes::TextHAlignment::CENTER)) {
        growth->setPosition(kGaugeX, kGaugeY + 1);
        addChild(growth.get(), 7, "GROWTH_DISP");
    }
    if (auto time = Label::createWithBMFont(kGrowthFont, "", engine::nodes::TextHAlignment::CENTER)) {
        time->setPosition(320, 806.4f);
        time->setVisible(!g_GameStatus.isEndlessMode());
        addChild(time.get(), 7, "TIME");
    }
}

void GameScene::onEnterTransitionDidFinish() {
    TouchLayer::onEnterTransitionDidFinish();
    entryFinished = true;
    if (engine::Node* glow = getChildByName("BG_EFF")) glow->runAction(engine::actions::FadeIn::create(1.0f));
    if (auto* ready = getChildByName<Armature>("READY")) {
        ready->setVisible(true);
        ready->getAnimation()->play("Ready");
    }
    SoundManager::getInstance()->playSe("Sound/Se/Ready.ogg");
}

// Size and background are worked out before frameCount moves on, so their sine waves share one
// count, and momoScale is fresh when the water drops and bubbles use it.
void GameScene::update(float) {
    if (!isStarted) {
        auto* ready = getChildByName<Armature>("READY");
        // Without its ready sign (a missing asset) the play starts once it is on screen.
        if (ready ? ready->isVisible() && ready->getAnimation()->isComplete() : entryFinished) startPlay();
    }
    // Slide movements are posed from slidePos by updateSlideAnim; stepping them here as well would
    // set the frame from two places.
    if (currentAnim != ANIM_PURU_H_SLIDE && currentAnim != ANIM_PURU_V_SLIDE) stepMomoAnim();
    updateMomoScale();
    updateBackground();
    frameCount += 1;
    updateSlideAnim();
    updateRequest();
    updateStatusDisp();
    updateSweat();
    updateHiku();

    // A gesture that counts as play sets this back to 0. In endless mode the next 55 frames cost
    // nothing; from the 56th on, every frame takes 10000 off the growth until a new gesture or the
    // end of the play.
    idleFrames += 1;
    if (!isTimeOver && g_GameStatus.isEndlessMode() && idleFrames > 55) g_GameStatus.addGrowth(-10000);
    if (isStarted && !g_GameStatus.isEndlessMode()) countDown();
}

void GameScene::startPlay() {
    if (engine::Node* ready = getChildByName("READY")) ready->removeFromParent();
    setTouchType(TOUCH_SINGLE, false);
    isStarted = true;
    if (g_GameStatus.isEndlessMode()) {
        addReturnButton();
        SoundManager::getInstance()->playBgm("Sound/Bgm/Endless.ogg", true);
    } else {
        if (guide) guide->setVisible(true);
        SoundManager::getInstance()->playBgm("Sound/Bgm/GamePlay.ogg", true);
    }
}

void GameScene::addReturnButton() {
    auto item = createBackButton([this](engine::Ref*) {
        timeOver();
        SoundManager::getInstance()->playSe("Sound/Se/Puni.ogg");
    });
    auto menu = engine::Menu::create(item.get());
    menu->setPosition(576, 96);
    addChild(menu.get(), 7, "RETURN_BTN");
}

// smoothGrowth closes 5 % of the gap to rate / 150 each frame, so the peach swells softly after a
// jump. At a steady rate of 100 the first step from 0 is 0.033, a scale of 0.633, and it settles
// near 1.267; a steady rate of 105 or more leads to the cap of 1.3.
void GameScene::updateMomoScale() {
    if (!momo) return;
    engine::armature::Bone* base = momo->getBone("momoBase");
    if (!base) return;
    const float rate = g_GameStatus.getGrowthRate();
    smoothGrowth += (rate / 150.0f - smoothGrowth) * 0.05f;
    momoScale = std::min(0.6f + smoothGrowth, 1.3f);
    // The wobble changes the width only, by up to 2 %, and is kept out of momoScale, which
    // letters, bubbles, drops and the slide gain also use.
    const float wobble = 1.0f + 0.02f * static_cast<float>(std::sin(0.06 * frameCount));
    base->setScale(momoScale * wobble, momoScale);
}

void GameScene::updateBackground() {
    const float f = g_GameStatus.getGrowthRate() / 100.0f;
    if (bgPink) bgPink->setOpacity(f > 1.0f ? 255 : static_cast<uint8_t>(static_cast<int>(f * 255.0f)));
    if (pika) {
        pika->setRotation(pika->getRotation() + 1.5f);
        // The shimmer runs from 0 to 0.3. At full growth the opacity moves between 178 and 255; at
        // zero growth the difference is negative, and fabs turns it into a faint 0 to 76 instead
        // of a value outside the byte.
        const float shimmer = 0.3f * static_cast<float>(std::fabs(std::sin(0.03 * frameCount)));
        pika->setOpacity(static_cast<uint8_t>(static_cast<int>(std::fabs((std::min(f, 1.0f) - shimmer) * 255.0f))));
    }
}

void GameScene::countDown() {
    const int t = timeLeft;
    if (t > 0) {
        timeLeft = t - 1;
        // True only when t is a multiple of 60: 1200 gives 20 > 19 and ticks on the first frame,
        // 1199 gives 19 > 19 and does not. The red sound covers the ticks from 300 down to 60.
        if (t / 60 > (t - 1) / 60) {
            timeDispPulse = 0.8f;
            SoundManager::getInstance()->playSe(t / 60 <= 5 ? "Sound/Se/TimeCountRed.ogg" : "Sound/Se/TimeCount.ogg");
        }
    } else if (!isTimeOver) {
        // Reached one frame after timeLeft became 0, so the display has already shown 00.00.
        timeOver();
    }
}

void GameScene::timeOver() {
    // The return button and the clock can both end the play; only the first counts.
    if (isTimeOver) return;
    SoundManager::getInstance()->stopBgm(20);
    // The labels are refreshed first so that the picture carries the final figures, and it is
    // taken before the guide and return button are hidden and the "End" sign is added.
    updateStatusDisp();
    screenShot();
    isTimeOver = true;
    setTouchType(TOUCH_NONE, false);
    // Dropping the slide lets updateSlideAnim swing the peach back to rest; with isTimeOver set,
    // that swing adds no growth.
    slideAxis = AXIS_NONE;
    if (guide) guide->setVisible(false);
    if (engine::Node* back = getChildByName("RETURN_BTN")) back->setVisible(false);

    auto end = Armature::create("End");
    if (end) {
        end->setPosition(320, 768);
        end->setScale(1.0f);
        end->getAnimation()->play("End");
        addChild(end.get(), 7);
    }
    SoundManager::getInstance()->playSe("Sound/Se/End.ogg");
    using namespace engine::actions;
    auto toResult = Sequence::create(DelayTime::create(3.0f), CallFunc::create([this] {
                                         SceneChangeScene::nextScene(this, SceneChangeScene::NEXT_RESULT);
                                     }));
    // Without the "End" sign the play still moves on to its result.
    (end ? static_cast<engine::Node*>(end.get()) : this)->runAction(toResult);
}

void GameScene::screenShot() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    auto target =
        engine::nodes::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (!target) return;
    target->setPosition(visible.width / 2, visible.height / 2);
    screenShotTexture = target;
    // JPEG stores no transparency, so opaque black goes under the scene first.
    target->clear(engine::Color4B(0, 0, 0, 255));
    target->drawNode(this);
    target->saveToFile("screenshot.jpg", engine::nodes::ImageFormat::JPEG);
}
