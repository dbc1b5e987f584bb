// The seed the logo scene gives srand once the game has loaded: the current time,
// unless a front end fixed it (the headless runner's --seed) so a run repeats.
#pragma once

#include <optional>

// The seed to use now: the fixed one if set, else time(NULL).
unsigned gameRandomSeed();
// Fixes the seed for every later gameRandomSeed(); nullopt goes back to the time.
void setFixedRandomSeed(std::optional<unsigned> seed);
