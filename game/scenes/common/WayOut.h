// The ways out of a screen must exist even when their image is missing or broken
// (the image cache has reported that): the image, or else a plain rectangle of the
// size the picture has in the game's resources, so no screen can trap the player.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"

// A sprite of `image`, or a plain one of `size` in `colour`.
engine::RefPtr<engine::nodes::Sprite> createImageOrPlain(const char* image, engine::Size size, engine::Color3B colour);

// An image button (the same image pressed), or a plain one of `size` in `colour`.
engine::RefPtr<engine::MenuItem> createButtonOrPlain(const char* image, engine::Size size, engine::Color3B colour,
                                                     engine::MenuItem::Callback callback);

// "Back.png" (96 x 96): the way back from the play, the result and the roulette.
engine::RefPtr<engine::MenuItem> createBackButton(engine::MenuItem::Callback callback);
