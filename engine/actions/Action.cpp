/*
 * Sums frame times and hands update() the fraction of the duration that has passed.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/core/TimeTolerance.h"

namespace engine::actions {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    done_ = timeReached(elapsed_, duration_);
    // The final step gives exactly 1, and a zero duration is never divided by.
    float t = done_ || duration_ <= 0 ? 1.0f : static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    update(t);
}

}  // namespace engine::actions
