// The one way out of a screen must exist even when its image is missing (the image
// cache has reported that): "Back.png", or else a plain square of the button's
// size, so an endless play can still end and a result can still be credited.
#pragma once

#include "engine/nodes/MenuItem.h"

engine::RefPtr<engine::MenuItem> createBackButton(engine::MenuItem::Callback callback);
