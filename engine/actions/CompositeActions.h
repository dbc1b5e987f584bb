// Actions made of actions: one after another (Sequence), all at once (Spawn), and
// again and again (RepeatForever). Time is shared exactly: in a sequence the next
// action starts with whatever part of the frame the previous one left over, so a
// sequence ends on the frame its summed durations give.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"

namespace engine::actions {

class Sequence : public ActionInterval {
public:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A>
    static RefPtr<Sequence> create(A&&... actions) {
        return make<Sequence>(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    static RefPtr<Sequence> createWithArray(std::vector<RefPtr<FiniteTimeAction>> actions) {
        return make<Sequence>(std::move(actions));
    }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    size_t current_ = 0;  // first action not finished
    bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A>
    static RefPtr<Spawn> create(A&&... actions) {
        return make<Spawn>(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    static RefPtr<Spawn> createWithArray(std::vector<RefPtr<FiniteTimeAction>> actions) {
        return make<Spawn>(std::move(actions));
    }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Never done; restarts its action the moment it ends, carrying the leftover time.
class RepeatForever : public Action {
public:
    explicit RepeatForever(RefPtr<ActionInterval> inner) : inner_(std::move(inner)) {}
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> inner) { return make<RepeatForever>(std::move(inner)); }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine::actions
