/*
 * Holds the choice of how rand() starts, in three process-wide values that stay set until
 * replaced; startGameRandom acts on them.
 */
#include "game/app/RandomSeed.h"

#include <cstdlib>
#include <ctime>

namespace {
std::optional<unsigned> fixedSeed;
std::optional<RandomState> startState;
std::function<void()> startObserver;
}  // namespace

unsigned gameRandomSeed() { return fixedSeed ? *fixedSeed : static_cast<unsigned>(std::time(nullptr)); }

void setFixedRandomSeed(std::optional<unsigned> seed) { fixedSeed = seed; }

void setStartRandomState(std::optional<RandomState> state) { startState = state; }

std::optional<RandomState> startRandomState() { return startState; }

std::optional<unsigned> fixedRandomSeed() { return fixedSeed; }

void startGameRandom() {
    // A start state wins even when a seed is fixed too.
    if (startState) restoreRandomState(*startState);
    else std::srand(gameRandomSeed());
    // Runs last, so an observer reading the generator sees the state before the first draw.
    if (startObserver) startObserver();
}

void setRandomStartObserver(std::function<void()> observer) { startObserver = std::move(observer); }
