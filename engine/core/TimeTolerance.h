// How the engine decides that an amount of frame time has reached a duration.
// Frames add float dt's; 18 frames of 1/60 s must count as 0.3 s whatever the
// rounding, so a duration is reached within a small fraction of a frame.
#pragma once

namespace engine {

// A thousandth of a 60 Hz frame: far above float accumulation error, far below dt.
inline constexpr double kTimeTolerance = 1.0 / 60000.0;

// True once `elapsed` has reached `duration` (within the tolerance).
constexpr bool timeReached(double elapsed, double duration) { return elapsed >= duration - kTimeTolerance; }

}  // namespace engine
