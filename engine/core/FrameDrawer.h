// Who turns the scene into a picture at the end of a frame (the renderer's job).
// The director calls it once per frame; it never changes the scene.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {

class Node;

class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    // Draws `scene` (may be null: clear only), then `fade` over the whole frame
    // (fade.a is the amount of a running transition, 0 when none), then the
    // director's overlay tree (may be null) above both.
    virtual void drawFrame(Node* scene, Color4B fade, Node* overlay = nullptr) = 0;
};

}  // namespace engine
