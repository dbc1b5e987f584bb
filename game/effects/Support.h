// Blend modes for the game's glows, hearts and highlights: one named mode sets a
// sprite's or a label's blend-factor pair. Nothing else; a null node is ignored.
#pragma once

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

class Support {
public:
    enum BLEND {
        BLEND_NORMAL = 0,     // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
        BLEND_ADD = 1,        // SRC_ALPHA, ONE
        BLEND_SCREEN = 2,     // ONE_MINUS_DST_COLOR, ONE
        BLEND_MULTIPLY = 3,   // ZERO, SRC_COLOR
        BLEND_INVERT = 4,     // ONE_MINUS_DST_COLOR, ZERO
        BLEND_EXCLUSION = 5,  // ONE_MINUS_DST_COLOR, ONE_MINUS_SRC_COLOR
    };

    // Sets the pair of `mode`; any value outside 1..5 sets the normal pair.
    static void setBlend(engine::nodes::Sprite* sprite, BLEND mode);
    static void setBlend(engine::nodes::Label* label, BLEND mode);

    // The pair a mode stands for.
    static engine::render::BlendFunc blendFuncOf(BLEND mode);
};
