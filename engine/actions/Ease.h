// Eases: wrap an interval action and bend its time. Each takes the inner action's
// duration; the formulas are the usual Penner curves (back: overshoot 1.70158).
#pragma once

#include "engine/actions/Action.h"

namespace engine::actions {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    // The eased fraction for fraction t.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(RefPtr<ActionInterval> inner);
    RefPtr<ActionInterval> cloneInner() const;
    RefPtr<ActionInterval> inner_;
};

// t^(1/rate): fast start, slow end for rate > 1.
class EaseOut : public ActionEase {
public:
    EaseOut(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    static RefPtr<EaseOut> create(RefPtr<ActionInterval> inner, float rate) {
        return make<EaseOut>(std::move(inner), rate);
    }
    RefPtr<Action> clone() const override { return make<EaseOut>(cloneInner(), rate_); }
    float ease(float t) const override;

private:
    float rate_;
};

// Pulls back a little, then accelerates out.
class EaseBackIn : public ActionEase {
public:
    explicit EaseBackIn(RefPtr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    static RefPtr<EaseBackIn> create(RefPtr<ActionInterval> inner) { return make<EaseBackIn>(std::move(inner)); }
    RefPtr<Action> clone() const override { return make<EaseBackIn>(cloneInner()); }
    float ease(float t) const override;
};

// Overshoots the end, then settles.
class EaseBackOut : public ActionEase {
public:
    explicit EaseBackOut(RefPtr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    static RefPtr<EaseBackOut> create(RefPtr<ActionInterval> inner) { return make<EaseBackOut>(std::move(inner)); }
    RefPtr<Action> clone() const override { return make<EaseBackOut>(cloneInner()); }
    float ease(float t) const override;
};

// Springs past the end and rings down; `period` is the swing length in fractions.
class EaseElasticOut : public ActionEase {
public:
    EaseElasticOut(RefPtr<ActionInterval> inner, float period = 0.3f) : ActionEase(std::move(inner)), period_(period) {}
    static RefPtr<EaseElasticOut> create(RefPtr<ActionInterval> inner, float period = 0.3f) {
        return make<EaseElasticOut>(std::move(inner), period);
    }
    RefPtr<Action> clone() const override { return make<EaseElasticOut>(cloneInner(), period_); }
    float ease(float t) const override;
    float getPeriod() const { return period_; }

private:
    float period_;
};

}  // namespace engine::actions
