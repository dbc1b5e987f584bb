#include "game/app/RandomSeed.h"

#include <ctime>

namespace {
std::optional<unsigned> fixedSeed;
}

unsigned gameRandomSeed() { return fixedSeed ? *fixedSeed : static_cast<unsigned>(std::time(nullptr)); }

void setFixedRandomSeed(std::optional<unsigned> seed) { fixedSeed = seed; }
