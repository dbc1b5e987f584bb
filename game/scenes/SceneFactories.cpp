/*
 * Builds the table of scene factories from the headers present at compile time, and guards calls
 * to entries that may be empty. Each header found defines a macro, realScenes() fills the entries
 * whose macros exist, and factories() keeps the result in one shared table. create() serves the
 * factories without parameters; the help entry takes a type, so its caller has to test it for
 * emptiness itself.
 */
#include "game/scenes/SceneFactories.h"

#include <string>

#include "engine/platform/Log.h"

// Each scene joins the table as soon as its header exists; until then its entry
// stays empty and the frame reports it instead of failing to link.
#if __has_include("game/scenes/common/LogoScene.h")
#include "game/scenes/common/LogoScene.h"
#define FUWARIKA_HAS_LOGO 1
#endif
#if __has_include("game/scenes/menu/MainMenuScene.h")
#include "game/scenes/menu/MainMenuScene.h"
#define FUWARIKA_HAS_MAIN_MENU 1
#endif
#if __has_include("game/scenes/play/GameScene.h")
#include "game/scenes/play/GameScene.h"
#define FUWARIKA_HAS_GAME 1
#endif
#if __has_include("game/scenes/result/ResultScene.h")
#include "game/scenes/result/ResultScene.h"
#define FUWARIKA_HAS_RESULT 1
#endif
#if __has_include("game/scenes/roulette/MatingScene.h")
#include "game/scenes/roulette/MatingScene.h"
#define FUWARIKA_HAS_MATING 1
#endif
#if __has_include("game/scenes/menu/HelpScene.h")
#include "game/scenes/menu/HelpScene.h"
#define FUWARIKA_HAS_HELP 1
#endif

namespace scenes {

namespace {

using SceneRef = engine::RefPtr<engine::Scene>;

Factories realScenes() {
    Factories f;
#ifdef FUWARIKA_HAS_LOGO
    f.logo = [] { return SceneRef(LogoScene::createScene()); };
#endif
#ifdef FUWARIKA_HAS_MAIN_MENU
    f.mainMenu = [] { return SceneRef(MainMenuScene::createScene()); };
#endif
#ifdef FUWARIKA_HAS_GAME
    f.game = [] { return SceneRef(GameScene::createScene()); };
#endif
#ifdef FUWARIKA_HAS_RESULT
    f.result = [] { return SceneRef(ResultScene::createScene()); };
#endif
#ifdef FUWARIKA_HAS_MATING
    f.mating = [] { return SceneRef(MatingScene::createScene()); };
#endif
#ifdef FUWARIKA_HAS_HELP
    f.help = [](int type) { return SceneRef(HelpScene::createScene(type)); };
#endif
    return f;
}

}  // namespace

Factories& factories() {
    static Factories table = realScenes();
    return table;
}

// Assigns into the existing table, so references obtained from factories() stay valid.
void resetFactories() { factories() = realScenes(); }

engine::RefPtr<engine::Scene> create(const Factory& factory, const char* what) {
    if (!factory) {
        // The name is part of the key, so each missing scene gets its own report: "play" gives the
        // key "scene factory play".
        engine::log::errorOnce(std::string("scene factory ") + what, "scenes",
                               std::string("no ") + what + " scene in this build");
        return nullptr;
    }
    // A factory can itself return null when its scene fails to build, so callers must check the
    // result either way.
    return factory();
}

}  // namespace scenes
