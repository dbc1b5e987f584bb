/*
 * Goes from the current context to its director and running scene, answering false once one is
 * absent; only the scene's direct children are tested for a GameScene.
 */
#include "game/app/ShownScene.h"

#include "engine/core/Context.h"
#include "engine/core/Director.h"
#include "game/scenes/play/GameScene.h"

bool playOnScreen() {
    engine::Context* ctx = engine::Context::currentOrNull();
    engine::Director* director = ctx ? ctx->find<engine::Director>() : nullptr;
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) return false;
    for (const auto& child : scene->getChildren())
        if (dynamic_cast<GameScene*>(child.get())) return true;
    return false;
}
