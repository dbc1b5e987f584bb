/*
 * Runs child actions on the parent's clock. Sequence and Spawn turn their fraction into seconds
 * and then into each child's own fraction, and end a child with update(1) followed by stop().
 * RepeatForever passes on raw frame time instead and restarts its child. A child may remove the
 * node and thereby stop its parent, so target_ is tested again after child updates.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/core/TimeTolerance.h"

namespace engine::actions {

namespace {
// Nulls count as 0 because the list is filtered after this runs; summing in double keeps rounding
// small.
float sumOf(const std::vector<RefPtr<FiniteTimeAction>>& v) {
    double s = 0;
    for (const auto& a : v) s += a ? a->getDuration() : 0;
    return static_cast<float>(s);
}
float maxOf(const std::vector<RefPtr<FiniteTimeAction>>& v) {
    float m = 0;
    for (const auto& a : v) m = std::max(m, a ? a->getDuration() : 0.0f);
    return m;
}
std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> v) {
    std::erase_if(v, [](const RefPtr<FiniteTimeAction>& a) { return !a; });
    return v;
}
// Needs a list without nulls. The cast relies on clone() giving back the same kind of action.
std::vector<RefPtr<FiniteTimeAction>> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& v) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    for (const auto& a : v) {
        RefPtr<Action> c = a->clone();
        out.push_back(RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(c.get())));
    }
    return out;
}
}  // namespace

// ---- Sequence ---------------------------------------------------------------------------

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(sumOf(actions)), actions_(withoutNulls(std::move(actions))) {
    // Durations of 1, 0.5 and 2 give starts of 0, 1 and 1.5.
    double t = 0;
    for (const auto& a : actions_) {
        starts_.push_back(t);
        t += a->getDuration();
    }
}

RefPtr<Action> Sequence::clone() const { return make<Sequence>(cloneAll(actions_)); }

// Starts no child yet: each starts when its turn comes, so it captures the node as the children
// before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Earlier children were stopped as they finished and later ones have not started, so at most
    // the current one needs stopping.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const bool final = t >= 1.0f;
    const double now = static_cast<double>(t) * duration_;
    // One call can pass through several children. With durations 1 and 0.5 and now = 1.2, the
    // first gets update(1) and stop(), then the second starts and gets 0.2 / 0.5 = 0.4.
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction* a = actions_[current_].get();
        const double start = starts_[current_];
        const double d = a->getDuration();
        if (!currentStarted_) {
            if (!final && !timeReached(now, start)) return;
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        RefPtr<FiniteTimeAction> hold(a);  // an instant may stop the whole sequence
        // `final` finishes all remaining children even if rounding leaves `now` just short of
        // their ends.
        if (final || timeReached(now, start + d)) {
            a->update(1);
            if (!target_) return;  // the action removed its node: we were stopped
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // The lower bound keeps a child that starts a hair early from getting a negative fraction.
        a->update(d > 0 ? static_cast<float>(std::max(0.0, (now - start) / d)) : 1.0f);
        return;
    }
}

// ---- Spawn ------------------------------------------------------------------------------

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(maxOf(actions)), actions_(withoutNulls(std::move(actions))) {}

RefPtr<Action> Spawn::clone() const { return make<Spawn>(cloneAll(actions_)); }

// All children start together, and clearing finished_ lets the same Spawn run again.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    }
    // Marking all as finished keeps a second stop() from reaching the children again.
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const bool final = t >= 1.0f;
    const double now = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        RefPtr<FiniteTimeAction> a = actions_[i];
        const double d = a->getDuration();
        // With durations 1 and 3 and now = 1.5, the first child ends while the second gets 0.5.
        if (final || timeReached(now, d)) {
            // Set before the update, so a stop() of the whole Spawn from inside it skips this
            // child.
            finished_[i] = true;
            a->update(1);
            if (!target_) return;
            a->stop();
        } else {
            a->update(static_cast<float>(now / d));
        }
    }
}

// ---- RepeatForever ----------------------------------------------------------------------

RefPtr<Action> RepeatForever::clone() const {
    RefPtr<Action> c = inner_->clone();
    return make<RepeatForever>(RefPtr<ActionInterval>(static_cast<ActionInterval*>(c.get())));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    // Read before the restart, while the ended run's elapsed time is still there. An inner action
    // of 1 s at 1.05 s starts again with a step of 0.05 s.
    const double leftover = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    // A fresh start captures the node's present values, so a repeated MoveBy goes on from where
    // the last round ended.
    inner_->startWithTarget(target_);
    // One restart per frame at most, so a zero-length action cannot spin.
    if (inner_->getDuration() > 0) inner_->step(static_cast<float>(leftover));
}

}  // namespace engine::actions
