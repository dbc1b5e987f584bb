// Timed actions: something a node does over a number of seconds of frame time.
// An action is started on a target, stepped once per frame by the action manager
// and stopped when done. clone() gives a fresh, unstarted deep copy; an action
// object runs on one target at a time.
//
// Frame rule: an interval action of d seconds takes its first step on the first
// frame after it was run and ends on the frame where its summed dt reaches d
// (within kTimeTolerance): at dt = 1/60 s that is frame ceil(d*60) - 0.3 s on
// frame 18, 0.14 s on frame 9, 2.0 s on frame 120, 3.0 s on frame 180.
#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Node;
}

namespace engine::actions {

class Action : public Ref {
public:
    ~Action() override = default;

    // A deep copy that has not been started.
    virtual RefPtr<Action> clone() const = 0;
    // Captures the target's starting state.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Lets go of the target; called when done or removed.
    virtual void stop() { target_ = nullptr; }
    // Advances by one frame's dt.
    virtual void step(float dt) = 0;
    // Applies the state at fraction t of the duration (0..1; eases may overshoot).
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a length; instants are 0 s long.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    // Negative or NaN lengths count as 0 so nothing steps forever.
    explicit FiniteTimeAction(float d) : duration_(d > 0 ? d : 0) {}
    float duration_;
};

// Runs its whole effect in its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(float) override { update(1); }
    // Fires once, however often it is asked to (a sequence may ask more than once).
    void update(float) override {
        if (done_) return;
        done_ = true;
        execute();
    }
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    virtual void execute() = 0;

private:
    bool done_ = false;
};

// Spends its duration; update(t) gets the fraction of the time passed.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // Seconds stepped since the start (may pass the duration by part of a frame).
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float d) : FiniteTimeAction(d) {}

private:
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace engine::actions
