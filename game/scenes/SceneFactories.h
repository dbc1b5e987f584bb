// Where the frame finds the scenes it opens without depending on them: one factory
// per target (logo, main menu, play, result, roulette, help). It never builds a
// scene itself; an empty entry means that scene is not part of this build.
//
// The table fills itself on first use with every scene whose header is in the tree
// (game/scenes/<folder>/<Name>Scene.h declaring the static createScene), so a new
// scene plugs in by existing; tests overwrite entries with stand-ins.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace scenes {

using Factory = std::function<engine::RefPtr<engine::Scene>()>;
using HelpFactory = std::function<engine::RefPtr<engine::Scene>(int type)>;

struct Factories {
    Factory logo;      // LogoScene::createScene()
    Factory mainMenu;  // MainMenuScene::createScene()
    Factory game;      // GameScene::createScene()
    Factory result;    // ResultScene::createScene()
    Factory mating;    // MatingScene::createScene()
    HelpFactory help;  // HelpScene::createScene(type)
};

// The one table; its entries may be replaced (tests) at any time.
Factories& factories();
// Puts every entry back to the scenes of this build.
void resetFactories();

// Calls an entry; null (and one report per entry) when it is empty.
engine::RefPtr<engine::Scene> create(const Factory& factory, const char* what);

}  // namespace scenes
