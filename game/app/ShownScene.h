// What a front end may ask the game about what it shows, without knowing its
// scenes (the local services hold their banner back while a play takes the
// player's fingers).
#pragma once

// Whether the running scene of the current engine context is a play.
bool playOnScreen();
