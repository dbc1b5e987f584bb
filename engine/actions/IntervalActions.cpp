/*
 * Each start method records the target's current value, and each update sets start plus change
 * times t, so rounding does not build up from frame to frame. Start methods need a real target,
 * while updates do nothing once it is gone.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine::actions {

namespace {
// The shorter way from `from` to `to`, in (-180, 180].
float shortestTurn(float from, float to) {
    // The remainder lies between -360 and 360, so one correction is enough: 350 to 10 gives -340,
    // then 20.
    float diff = std::fmod(to - from, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff <= -180) diff += 360;
    return diff;
}
}  // namespace

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Equal values make the first update see no outside movement.
    start_ = previous_ = target->getPosition();
}

// With delta (100, 0), a node at x = 50 that something else pushes to 60 shifts start_ by 10 and
// ends at 110 instead of 100.
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last step is kept.
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops full turns: a node at 730 starts from 10, which looks the same.
    startX_ = std::fmod(target->getRotationSkewX(), 360.0f);
    startY_ = std::fmod(target->getRotationSkewY(), 360.0f);
    diffX_ = shortestTurn(startX_, endX_);
    diffY_ = shortestTurn(startY_, endY_);
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotationSkewX(startX_ + diffX_ * t);
    target_->setRotationSkewY(startY_ + diffY_ * t);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotationSkewX(startX_ + dx_ * t);
    target_->setRotationSkewY(startY_ + dy_ * t);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

void ScaleBy::startWithTarget(Node* target) {
    // Must run first, as it reads the starting scale. A node at 2 scaled by 1.5 then ends at 3
    // through the inherited update.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float v = from_ + (static_cast<float>(to_) - from_) * t;
    // Halfway from 255 to 0 is 127.5, stored as 128. The clamp matters under an ease that
    // overshoots, where the value could leave the byte range.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

}  // namespace engine::actions
