#include "game/scenes/common/LogoScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Context.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/app/RandomSeed.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/scenes/SceneFactories.h"
#include "game/scenes/SceneFiles.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/sound/SoundManager.h"

using namespace engine::actions;

namespace {

constexpr float kOn = 100.0f, kOff = 0.0f;

}  // namespace

engine::RefPtr<engine::Scene> LogoScene::createScene() { return createSceneWith<LogoScene>(); }

LogoScene::~LogoScene() = default;

bool LogoScene::init() {
    if (!TouchLayer::init()) return false;
    // Decoded while the logo fades in: the loading step's files, then the menu's.
    scenes::preload(scenes::logoStepFiles());
    scenes::preload(scenes::nextFiles(SceneChangeScene::NEXT_MAIN_MENU, -1));
    auto bg = engine::nodes::Sprite::create();
    bg->setTextureRect(engine::Rect(0, 0, 640, 960));
    bg->setColor(engine::Color3B::white());
    bg->setPosition(320, 480);
    bg->setOpacity(0);
    bg->runAction(FadeIn::create(kFadeInSeconds));
    addChild(bg.get(), 0, "BG");

    auto logo = engine::nodes::Sprite::create("Logo.png");
    auto timeline = Sequence::create(DelayTime::create(kFadeInSeconds), FadeIn::create(kFadeInSeconds),
                                     CallFunc::create([this] { loadResources(); }));
    if (logo) {
        logo->setPosition(320, 480);
        logo->setOpacity(0);
        logo->runAction(timeline);
        addChild(logo.get(), 10, "LOGO");
    } else {
        // Without its picture the start must still go on, on the same timeline.
        runAction(timeline);
    }
    return true;
}

void LogoScene::loadResources() {
    SoundManager* sound = SoundManager::getInstance();
    engine::Context::current().get<engine::render::SpriteFrameCache>().addSpriteFramesWithFile("Moji.plist",
                                                                                               "Moji.png");
    // Everything a play, a result or the roulette may click, loaded before the menu.
    for (const scenes::File& se : scenes::logoStepFiles())
        if (se.kind == scenes::File::Effect) sound->preloadSe(se.path.c_str());
    g_GameData.loadHighScore();
    // The snapshot must hold the loaded profile, so the menu counts nothing up.
    g_GameStatus.reset();
    sound->setBgmVolume(g_GameData.optBgm ? kOn : kOff);
    sound->setSeVolume(g_GameData.optSe ? kOn : kOff);
    engine::Node* runner = getChildByName("LOGO");
    if (!runner) runner = this;
    runner->runAction(CallFunc::create([this] { moveOn(); }));
    startGameRandom();
}

void LogoScene::moveOn() { TransitionFade(scenes::create(scenes::factories().mainMenu, "main menu")); }
