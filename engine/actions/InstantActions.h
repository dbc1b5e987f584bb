// Actions that act at once: call a function, remove the node, show, hide, place.
// In a sequence they run on the frame the action before them ends.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine::actions {

// Calls fn (with the target, for the second form). The node lives until fn returns,
// even if fn removes it.
class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    explicit CallFunc(std::function<void(Node*)> fn) : fnNode_(std::move(fn)) {}
    static RefPtr<CallFunc> create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
    static RefPtr<CallFunc> createWithNode(std::function<void(Node*)> fn) { return make<CallFunc>(std::move(fn)); }
    RefPtr<Action> clone() const override;

protected:
    void execute() override;

private:
    std::function<void()> fn_;
    std::function<void(Node*)> fnNode_;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    explicit RemoveSelf(bool cleanup = true) : cleanup_(cleanup) {}
    static RefPtr<RemoveSelf> create(bool cleanup = true) { return make<RemoveSelf>(cleanup); }
    RefPtr<Action> clone() const override { return make<RemoveSelf>(cleanup_); }

protected:
    void execute() override;

private:
    bool cleanup_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create() { return make<Show>(); }
    RefPtr<Action> clone() const override { return make<Show>(); }

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create() { return make<Hide>(); }
    RefPtr<Action> clone() const override { return make<Hide>(); }

protected:
    void execute() override;
};

class Place : public ActionInstant {
public:
    explicit Place(Vec2 p) : position_(p) {}
    static RefPtr<Place> create(Vec2 p) { return make<Place>(p); }
    RefPtr<Action> clone() const override { return make<Place>(position_); }

protected:
    void execute() override;

private:
    Vec2 position_;
};

}  // namespace engine::actions
