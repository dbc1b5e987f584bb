/*
 * Passes each fraction through ease() to the inner action's update(); the inner action's own
 * step() is not used. Back and elastic curves leave the range 0 to 1, so the inner action must
 * cope with such fractions.
 */
#include "engine/actions/Ease.h"

#include <cmath>
#include <numbers>

namespace engine::actions {

ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)) {}

RefPtr<ActionInterval> ActionEase::cloneInner() const {
    if (!inner_) return nullptr;
    RefPtr<Action> c = inner_->clone();
    return RefPtr<ActionInterval>(static_cast<ActionInterval*>(c.get()));
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (inner_) inner_->update(ease(t));
}

// Rate 2 turns t = 0.25 into 0.5; rate 0 stays linear to avoid a division by zero.
float EaseOut::ease(float t) const {
    if (rate_ == 0) return t;
    return std::pow(t, 1.0f / rate_);
}

namespace {
constexpr float kOvershoot = 1.70158f;
}

// Dips below zero first: t = 0.5 gives about -0.088.
float EaseBackIn::ease(float t) const { return t * t * ((kOvershoot + 1) * t - kOvershoot); }

float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

float EaseElasticOut::ease(float t) const {
    // The ends are returned outright, as the formula still has a small swing left at t = 1.
    if (t <= 0 || t >= 1 || period_ <= 0) return t <= 0 ? 0.0f : t >= 1 ? 1.0f : t;
    // A quarter-period shift makes the sine -1 at t = 0, so the curve begins at 0.
    const float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi_v<float> / period_) + 1;
}

}  // namespace engine::actions
