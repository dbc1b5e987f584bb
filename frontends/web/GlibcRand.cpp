// rand() and srand() of the web build, in place of musl's: see GlibcRandom.h.
#include <cstdlib>

#include "GlibcRandom.h"

namespace {
// Constant-initialised: the game's static records draw from rand() before main.
constinit web::GlibcRandom generator;
}  // namespace

extern "C" int rand(void) { return generator.next(); }
extern "C" void srand(unsigned seed) { generator.seed(seed); }
