/*
 * Logging comes first, so the start line precedes the application's construction.
 */
#include "game/app/StartHook.h"

#include "engine/platform/Log.h"

std::unique_ptr<GameApplication> startGame() {
    engine::log::debug("main", "fuwarika: native library started");
    return std::make_unique<GameApplication>();
}
