// The web build's rand() must be glibc's, value for value, for every seed the
// game may give it (the time, a test's seed, 0, and seeds past 2^31).
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontends/web/GlibcRandom.h"

TEST(GlibcRandom, GivesGlibcsSequenceForEverySeed) {
    for (unsigned seed : {0u, 1u, 7u, 12345u, 1700000000u, 2147483647u, 2147483648u, 4294967295u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        web::GlibcRandom ours;
        ours.seed(seed);
        for (int i = 0; i < 5000; ++i) ASSERT_EQ(ours.next(), std::rand()) << "value " << i;
    }
}

TEST(GlibcRandom, UnseededIsSeedOne) {
    constexpr web::GlibcRandom unseeded;  // as the game's static records meet it
    web::GlibcRandom copy = unseeded;
    std::srand(1);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(copy.next(), std::rand());
}
