// Who turns the scene into a picture at the end of a frame (the renderer's job).
// The director calls it once per frame; it never changes the scene.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {

class Node;

class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    // Draws `scene` (may be null: clear only) and then `overlay` over the whole
    // frame; overlay.a is the fade amount of a running transition (0 when none).
    virtual void drawFrame(Node* scene, Color4B overlay) = 0;
};

}  // namespace engine
