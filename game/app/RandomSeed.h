// How the logo scene starts rand() once the game has loaded: from the current
// time, unless a front end fixed a seed (the headless runner's --seed) so a run
// repeats, or gave the state the profile's last session ended in (its journal),
// which goes on from there in place of any seed.
#pragma once

#include <functional>
#include <optional>

#include "game/app/RandomState.h"

// The seed to use now: the fixed one if set, else time(NULL).
unsigned gameRandomSeed();
// Fixes the seed for every later gameRandomSeed(); nullopt goes back to the time.
void setFixedRandomSeed(std::optional<unsigned> seed);
// A state to restore in place of seeding, until set back to nullopt.
void setStartRandomState(std::optional<RandomState> state);
// What startGameRandom() starts from now: the start state if set, else the fixed
// seed if set (neither: the time).
std::optional<RandomState> startRandomState();
std::optional<unsigned> fixedRandomSeed();

// What the logo scene calls where it seeds: the start state when one is set, else
// srand(gameRandomSeed()); then tells the observer.
void startGameRandom();
// Told each time startGameRandom() has run (a front end's journal, which knows then
// what this session's draws start from). An empty function removes it.
void setRandomStartObserver(std::function<void()> observer);
