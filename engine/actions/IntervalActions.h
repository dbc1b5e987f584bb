// The basic timed changes of a node: move, rotate, scale, fade, and waiting.
// Each captures the target's value when it starts and reaches its end value on its
// last frame exactly.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine::actions {

// Moves in a straight line to a fixed point. Each update sets the position outright, so moves made
// by others meanwhile are overwritten.
class MoveTo : public ActionInterval {
public:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
    static RefPtr<MoveTo> create(float duration, Vec2 position) { return make<MoveTo>(duration, position); }
    // Copies the settings but not start_, so a clone measures from wherever its own target stands
    // when it starts.
    RefPtr<Action> clone() const override { return make<MoveTo>(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // start_ is filled by startWithTarget, which therefore has to come before the first update.
    Vec2 end_, start_;
};

// Relative; moves made by others at the same time add up with it.
class MoveBy : public ActionInterval {
public:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    static RefPtr<MoveBy> create(float duration, Vec2 delta) { return make<MoveBy>(duration, delta); }
    RefPtr<Action> clone() const override { return make<MoveBy>(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // delta_ is the whole offset, start_ shifts along with outside moves, and previous_ is the
    // position this action last set.
    Vec2 delta_, start_, previous_;
};

// Turns the shorter way to the angle (degrees, clockwise); X and Y are the two
// rotation-skew angles.
class RotateTo : public ActionInterval {
public:
    // The same angle on both axes gives a plain rotation; different angles skew the node.
    RotateTo(float duration, float angle) : RotateTo(duration, angle, angle) {}
    RotateTo(float duration, float angleX, float angleY) : ActionInterval(duration), endX_(angleX), endY_(angleY) {}
    static RefPtr<RotateTo> create(float duration, float angle) { return make<RotateTo>(duration, angle); }
    static RefPtr<RotateTo> create(float duration, float x, float y) { return make<RotateTo>(duration, x, y); }
    RefPtr<Action> clone() const override { return make<RotateTo>(duration_, endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // The starts are kept without full turns, and each diff is the signed shorter turn from start
    // to end.
    float endX_, endY_, startX_ = 0, startY_ = 0, diffX_ = 0, diffY_ = 0;
};

// Turns by the signed amount given, without looking for a shorter way, so 720 makes two full
// turns. Unlike MoveBy, it ignores outside changes: of two running on one node, the later to step
// wins.
class RotateBy : public ActionInterval {
public:
    RotateBy(float duration, float delta) : RotateBy(duration, delta, delta) {}
    RotateBy(float duration, float dx, float dy) : ActionInterval(duration), dx_(dx), dy_(dy) {}
    static RefPtr<RotateBy> create(float duration, float delta) { return make<RotateBy>(duration, delta); }
    static RefPtr<RotateBy> create(float duration, float dx, float dy) { return make<RotateBy>(duration, dx, dy); }
    RefPtr<Action> clone() const override { return make<RotateBy>(duration_, dx_, dy_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // dx_ and dy_ are whole turns for the full duration; the starts are read from the target when
    // the action starts.
    float dx_, dy_, startX_ = 0, startY_ = 0;
};

// Goes to absolute factors, whatever the scale was before: from 2 to 3, the halfway value is 2.5.
class ScaleTo : public ActionInterval {
public:
    ScaleTo(float duration, float s) : ScaleTo(duration, s, s) {}
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    static RefPtr<ScaleTo> create(float duration, float s) { return make<ScaleTo>(duration, s); }
    static RefPtr<ScaleTo> create(float duration, float sx, float sy) { return make<ScaleTo>(duration, sx, sy); }
    RefPtr<Action> clone() const override { return make<ScaleTo>(duration_, endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Open to ScaleBy, which replaces the end values at each start. The starts of 1 hold just
    // until startWithTarget reads the real ones.
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Multiplies the starting scale.
class ScaleBy : public ScaleTo {
public:
    ScaleBy(float duration, float s) : ScaleBy(duration, s, s) {}
    // The factors passed to ScaleTo are placeholders for its end values, which are worked out when
    // the starting scale is known.
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), byX_(sx), byY_(sy) {}
    static RefPtr<ScaleBy> create(float duration, float s) { return make<ScaleBy>(duration, s); }
    static RefPtr<ScaleBy> create(float duration, float sx, float sy) { return make<ScaleBy>(duration, sx, sy); }
    // Copies the factors, not the end values: after a start on a node at scale 3, a factor of 2
    // has an end of 6, but the clone must still double.
    RefPtr<Action> clone() const override { return make<ScaleBy>(duration_, byX_, byY_); }
    void startWithTarget(Node* target) override;

private:
    // Kept apart from the end values so that each restart multiplies anew: repeating a factor of 2
    // goes from 1 to 2, then 4.
    float byX_, byY_;
};

// Opacity from its value at the start to `opacity`, rounded to the nearest step.
class FadeTo : public ActionInterval {
public:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    static RefPtr<FadeTo> create(float duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }
    RefPtr<Action> clone() const override { return make<FadeTo>(duration_, to_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // from_ is replaced at each start, so a fade begins at the opacity the node has then.
    uint8_t to_, from_ = 255;
};

// Fades from the current opacity, not from 0, so a node that is already opaque shows no change;
// set its opacity to 0 first for a visible fade.
class FadeIn : public FadeTo {
public:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    static RefPtr<FadeIn> create(float duration) { return make<FadeIn>(duration); }
    // Overridden so that a copy stays a FadeIn; the inherited clone would make a plain FadeTo with
    // the same effect.
    RefPtr<Action> clone() const override { return make<FadeIn>(duration_); }
};

// Leaves the node in its parent with its visible flag untouched; follow it with Hide or RemoveSelf
// in a sequence if the node should go.
class FadeOut : public FadeTo {
public:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    static RefPtr<FadeOut> create(float duration) { return make<FadeOut>(duration); }
    RefPtr<Action> clone() const override { return make<FadeOut>(duration_); }
};

// Its duration is its whole effect: in a Sequence it pushes back the start of the actions after
// it, and in a Spawn it can lengthen the group.
class DelayTime : public ActionInterval {
public:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    static RefPtr<DelayTime> create(float duration) { return make<DelayTime>(duration); }
    RefPtr<Action> clone() const override { return make<DelayTime>(duration_); }
    // Nothing to change on the node; the base class keeps the time.
    void update(float) override {}
};

}  // namespace engine::actions
