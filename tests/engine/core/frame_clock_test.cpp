// Display frame times to game frames: the game's speed must not depend on the
// screen's refresh rate, and a stall must not fast-forward the game.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameClock.h"

using engine::FrameClock;

namespace {

struct ClockCase {
    const char* name;
    int64_t step;  // nanoseconds between display frames
    int calls;
    int frames;  // game frames run in total
};

TEST(FrameClock, OneSecondOfDisplayIsSixtyGameFramesAtAnyRate) {
    const ClockCase cases[] = {
        {"60 Hz", 16'666'667, 61, 61},  // the first call runs one, then one each
        {"60 Hz a hair fast", 16'666'666, 61, 61},
        {"90 Hz", 11'111'111, 91, 61},
        {"120 Hz", 8'333'333, 121, 61},
        {"30 Hz", 33'333'333, 31, 61},
        {"144 Hz", 6'944'444, 145, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock;
        int total = 0;
        int64_t t = 5'000'000'000;
        for (int i = 0; i < c.calls; ++i, t += c.step) total += clock.framesFor(t);
        EXPECT_EQ(total, c.frames);
    }
}

TEST(FrameClock, AStallCatchesUpAtMostFourFrames) {
    FrameClock clock;
    EXPECT_EQ(clock.framesFor(0), 1);
    EXPECT_EQ(clock.framesFor(5'000'000'000), FrameClock::kMaxCatchUp);
    EXPECT_EQ(clock.framesFor(5'016'666'667), 1) << "nothing of the stall is still owed";
}

TEST(FrameClock, ResetAndTimeGoingBackRunOneFrame) {
    FrameClock clock;
    EXPECT_EQ(clock.framesFor(1'000'000'000), 1);
    clock.reset();
    EXPECT_EQ(clock.framesFor(9'000'000'000), 1) << "the time in the background is not caught up";
    EXPECT_EQ(clock.framesFor(8'000'000'000), 1);
    EXPECT_EQ(clock.framesFor(8'000'000'000), 0) << "the same display time twice";
    EXPECT_EQ(clock.framesFor(8'016'666'667), 1);
}

}  // namespace
