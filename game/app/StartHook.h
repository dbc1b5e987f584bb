// What a front end calls when the native library starts: one debug line under the
// tag "main", then the single GameApplication of the current engine context. The
// front end keeps it, calls run(), and destroys it when the app is destroyed.
#pragma once

#include <memory>

#include "game/app/GameApplication.h"

// Writes the start line and creates the application (it becomes the context's
// running application).
std::unique_ptr<GameApplication> startGame();
