/*
 * Works out from the elapsed fraction which image is due and hands it to the target when the index
 * changes.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ImageFileDisplay.h"
#include "engine/core/Node.h"
#include "engine/core/TimeTolerance.h"

namespace engine::actions {

// Four frames at 0.1 s in two loops last 0.8 s. A negative delay counts as 0, and zero loops as
// one.
Animate::Animate(std::vector<std::string> frames, float delayPerFrame, unsigned loops)
    : ActionInterval(static_cast<float>(frames.size()) * std::max(delayPerFrame, 0.0f) * std::max(loops, 1u)),
      frames_(std::move(frames)),
      delay_(std::max(delayPerFrame, 0.0f)),
      loops_(std::max(loops, 1u)) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    frame_ = -1;
    changes_ = 0;
}

void Animate::update(float t) {
    if (frames_.empty() || !target_) return;
    const long total = static_cast<long>(frames_.size()) * loops_;
    // The last frame is the answer at the end and for a zero delay, which also avoids dividing by
    // it.
    long k = total - 1;
    if (delay_ > 0 && t < 1.0f) {
        // Frame boundaries by time, so frame n shows exactly n * delay seconds in.
        const double now = std::max(0.0, static_cast<double>(t) * duration_);
        // With four frames of 0.25 s and two loops, t = 0.625 is 1.25 s, so k = 5 and the index is
        // 1.
        k = std::min(total - 1, static_cast<long>(std::floor((now + kTimeTolerance) / delay_)));
    }
    const int index = static_cast<int>(k % static_cast<long>(frames_.size()));
    if (index == frame_) return;
    frame_ = index;
    ++changes_;
    if (auto* display = dynamic_cast<ImageFileDisplay*>(target_)) display->setImageFile(frames_[index]);
}

}  // namespace engine::actions
