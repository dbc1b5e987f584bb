// rand() and srand() of the web build, in place of musl's (see GlibcRandom.h), and
// the game's reading and setting of their state (game/app/RandomState.h).
#include <cstdlib>

#include "GlibcRandom.h"
#include "game/app/RandomState.h"

namespace {
// Constant-initialised: the game's static records draw from rand() before main.
constinit web::GlibcRandom generator;
}  // namespace

extern "C" int rand(void) { return generator.next(); }
extern "C" void srand(unsigned seed) { generator.seed(seed); }

RandomState captureRandomState() {
    RandomState s;
    s.rear = generator.rear();
    for (int i = 0; i < RandomState::kWords; ++i) s.r[size_t(i)] = generator.word(i);
    return s;
}

void restoreRandomState(const RandomState& state) {
    uint32_t words[RandomState::kWords];
    for (int i = 0; i < RandomState::kWords; ++i) words[i] = state.r[size_t(i)];
    generator.setState(state.rear, words);
}
