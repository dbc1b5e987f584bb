/*
 * Shows help pictures and moves the player through them touch by touch. setHelp picks one of two
 * forms: types 0 to 3 unfold a single picture in a scene that is popped at the end, while kGuide
 * dims the screen, starts at `page` and finally removes its own layer. Both draw through
 * setHelpImage and find the picture again by its name, so a picture that failed to load is simply
 * null there. onTouchEnded drives the rest, and closing_ lets only one close start.
 */
#include "game/scenes/menu/HelpScene.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "game/sound/SoundManager.h"

using namespace engine::actions;

namespace {

constexpr const char* kClick = "Sound/Se/Puni.ogg";
constexpr float kUnfold = 0.2f;
constexpr float kDimmer = 0.3f;
constexpr uint8_t kDimmedOpacity = 200;

}  // namespace

engine::RefPtr<engine::Scene> HelpScene::createScene(int type) {
    auto layer = createLayer<HelpScene>();
    if (!layer) return nullptr;
    layer->setHelp(type);
    auto scene = engine::Scene::create();
    scene->addChild(layer.get());
    return scene;
}

HelpScene::~HelpScene() = default;

bool HelpScene::init() { return TouchLayer::init(); }

void HelpScene::onEnterTransitionDidFinish() {
    TouchLayer::onEnterTransitionDidFinish();
    // Replaces the listener setHelp made for a single picture; the guide sets none there, so its
    // touches start here.
    setTouchType(TOUCH_SINGLE, true);
}

void HelpScene::setHelp(int type) {
    helpType = type;
    if (type >= 0 && type < kGuide) {
        setTouchType(TOUCH_SINGLE, true);
        setHelpImage(type);
    } else if (type == kGuide) {
        auto dimmer = engine::nodes::Sprite::create();
        dimmer->setTextureRect(engine::Rect(0, 0, 640, 960));
        dimmer->setColor(engine::Color3B::black());
        dimmer->setPosition(320, 480);
        dimmer->setOpacity(0);
        dimmer->runAction(FadeTo::create(kDimmer, kDimmedOpacity));
        addChild(dimmer.get(), 7, "BG_BLACK");
        setHelpImage(page);
    }
}

void HelpScene::setHelpImage(int n) {
    char path[32];
    // n = 3 gives "Help/Help_03.png"; even the longest int fits, at 26 bytes with the terminator.
    std::snprintf(path, sizeof path, "Help/Help_%02d.png", n);
    auto picture = engine::nodes::Sprite::create(path);
    if (!picture) return;
    picture->setPosition(320, 480);
    picture->setScaleY(0);
    picture->runAction(ScaleTo::create(kUnfold, 1, 1));
    addChild(picture.get(), 8, "HELP_IMG");
}

void HelpScene::onTouchEnded(engine::input::Touch*, engine::input::Event*) {
    // A touch during the closing must neither sound again nor start a second close
    // (for a pushed picture that would be a second pop).
    if (closing_) return;
    engine::Node* picture = getChildByName("HELP_IMG");
    if (helpType == kGuide) {
        page += 1;
        // page has already advanced: a touch on page 2 shows 3, a touch on page 3 makes it 4 and
        // closes.
        if (page > kLastPage) {
            closing_ = true;
            // Runs after kDimmer (0.3 s), so the picture's 0.2 s fold is over before the layer
            // goes.
            auto leave = CallFunc::create([this] {
                engine::RefPtr<engine::Node> hold(this);  // alive until the call returns
                removeFromParent();
            });
            if (engine::Node* dimmer = getChildByName("BG_BLACK"))
                dimmer->runAction(Sequence::create(FadeOut::create(kDimmer), leave));
            else runAction(Sequence::create(DelayTime::create(kDimmer), leave));
            SoundManager::getInstance()->playSe(kClick);
            if (picture) picture->runAction(ScaleTo::create(kUnfold, 1, 0));
        } else {
            // The old picture goes first, since the new one takes the same name and the next touch
            // looks it up by that.
            if (picture) picture->removeFromParent();
            SoundManager::getInstance()->playSe(kClick);
            setHelpImage(page);
        }
        return;
    }
    closing_ = true;
    // Without its picture (missing or broken) a touch anywhere still closes the
    // help, at once: otherwise the screen behind it could never be reached.
    if (picture)
        picture->runAction(Sequence::create(ScaleTo::create(kUnfold, 1, 0),
                                            CallFunc::create([] { engine::Director::getInstance()->popScene(); })));
    else engine::Director::getInstance()->popScene();
    SoundManager::getInstance()->playSe(kClick);
}
