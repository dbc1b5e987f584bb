// One falling piece of paper: a small tinted sprite born above the screen that
// tumbles, wanders sideways and falls until it is well below the bottom edge,
// where it removes itself. It holds no host logic: a scene only makes pieces and
// adds them to a holder node; each then lives on its own.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/nodes/Sprite.h"

class Confetti : public engine::nodes::Sprite {
public:
    // Below this y a piece is gone for good and removes itself.
    static constexpr float kRemoveBelowY = -192.0f;

    ~Confetti() override;

    // Picks one of the three images, a light tint, tumbling speeds, a scale and a
    // place above the screen (in that order of rand() calls), then schedules the
    // fall. False, with no further rand() call, when the image cannot be loaded.
    bool init() override;
    // Tumble, drift and fall; below kRemoveBelowY the piece leaves its parent.
    // The frame time is not used: the fall is counted in frames.
    void update(float dt) override;

    // A new, initialised piece; null when its image cannot be loaded.
    static engine::RefPtr<Confetti> create();
    // Makes a piece and adds it to `holder` with z = its float scale x 100, truncated:
    // the scale's hundredths for most pieces, one less where the float falls just
    // short (0.53 gives 52, 0.59 gives 58); bigger pieces are drawn in front. Null
    // (nothing added) when there is no holder or the piece could not be made.
    static Confetti* addTo(engine::Node* holder);

    float rotSpeedX = 0;  // degrees per frame added to the X rotation-skew angle
    float rotSpeedY = 0;  // the same for the Y angle
    float driftX = 0;     // the wandering horizontal target the piece follows
};
