/*
 * Launch runs in a fixed order: the view, its design size and the frame interval first, then the
 * player notices, the sign-up and the interstitial, and the logo scene last. Going to the
 * background stops the frame loop before it pauses ads and sound. Coming back undoes those steps
 * in the same order, while the profile save has no counterpart there.
 */
#include "game/app/GameApplication.h"

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "game/app/PlayerNotices.h"
#include "game/data/GameData.h"
#include "game/host/NendHelper.h"
#include "game/host/RankingHelper.h"
#include "game/scenes/SceneFactories.h"
#include "game/sound/SoundManager.h"

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() { SoundManager::deleteInstance(); }

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::View::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    // A view already held by the director is kept. Otherwise the new one is handed over and read
    // back, so the lines below work on the director's view in both cases.
    if (!view) {
        director->setOpenGLView(engine::View::create(kViewName));
        view = director->getOpenGLView();
    }
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::SHOW_ALL);
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);

    // Must come before the logo scene is created, so that a store event raised from then on
    // already has an observer.
    installPlayerNotices();
    RankingHelper::singup();
    NendHelper::createInterStitial();

    if (auto logo = scenes::create(scenes::factories().logo, "logo")) director->runWithScene(logo);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    NendHelper::pause();
    SoundManager::getInstance()->pauseBgm();
    SoundManager::getInstance()->pauseAllSe();
    // The last moment a phone guarantees: what was set since the last save (options,
    // help seen) would be lost if the app were ended in the background.
    g_GameData.saveHighScoreIfChanged();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    NendHelper::resume();
    SoundManager::getInstance()->resumeBgm();
    SoundManager::getInstance()->resumeAllSe();
}
