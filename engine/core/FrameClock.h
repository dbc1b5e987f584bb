// Turns the display's frame times into whole game frames of exactly 1/60 s, so the
// game plays at the same speed on 60, 90 and 120 Hz screens and stays as
// deterministic as the headless runner. It never runs a long stall's worth of
// frames at once.
#pragma once

#include <cstdint>

#include "engine/core/Config.h"

namespace engine {

class FrameClock {
public:
    static constexpr int kFramesPerSecond = config::kFramesPerSecond;
    // After a hitch, at most this many frames are caught up; the rest is dropped.
    static constexpr int kMaxCatchUp = 4;

    // The number of game frames to run for a display frame shown at `nanos`
    // (a monotonic clock, e.g. the Choreographer's). The first call, one after
    // reset() and one whose time went backwards each run exactly one frame.
    int framesFor(int64_t nanos);

    // Forgets the last time: the time spent in the background is not caught up.
    void reset() { started_ = false; }

private:
    bool started_ = false;
    int64_t last_ = 0;
    double owed_ = 0;  // game frames due but not yet run
};

}  // namespace engine
