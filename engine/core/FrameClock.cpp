#include "engine/core/FrameClock.h"

#include <cmath>

namespace engine {

int FrameClock::framesFor(int64_t nanos) {
    if (!started_ || nanos < last_) {
        started_ = true;
        last_ = nanos;
        owed_ = 0;
        return 1;
    }
    owed_ += double(nanos - last_) * kFramesPerSecond / 1e9;
    last_ = nanos;
    // Display times are rounded to whole nanoseconds and jitter a little: a frame
    // due within 1/1000 of a frame (17 microseconds) counts as due.
    int frames = static_cast<int>(std::floor(owed_ + 1e-3));
    if (frames > kMaxCatchUp) {
        frames = kMaxCatchUp;
        owed_ = 0;
    } else {
        owed_ -= frames;
    }
    return frames;
}

}  // namespace engine
