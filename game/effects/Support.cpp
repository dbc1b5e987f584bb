/*
 * Maps a blend mode to its source and destination factors; both setBlend overloads get their pair
 * from this one table.
 */
#include "game/effects/Support.h"

namespace gl = engine::render::gl;
using engine::render::BlendFunc;

BlendFunc Support::blendFuncOf(BLEND mode) {
    switch (mode) {
        case BLEND_ADD: return {gl::SRC_ALPHA, gl::ONE};
        // Adds only the room left above the destination: source 0.5 over destination 0.5 gives 0.5
        // * 0.5 + 0.5 = 0.75, so values within 0..1 never pass 1.
        case BLEND_SCREEN: return {gl::ONE_MINUS_DST_COLOR, gl::ONE};
        case BLEND_MULTIPLY: return {gl::ZERO, gl::SRC_COLOR};
        case BLEND_INVERT: return {gl::ONE_MINUS_DST_COLOR, gl::ZERO};
        case BLEND_EXCLUSION: return {gl::ONE_MINUS_DST_COLOR, gl::ONE_MINUS_SRC_COLOR};
        case BLEND_NORMAL:
        default: return {gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA};
    }
}

void Support::setBlend(engine::nodes::Sprite* sprite, BLEND mode) {
    if (sprite) sprite->setBlendFunc(blendFuncOf(mode));
}

void Support::setBlend(engine::nodes::Label* label, BLEND mode) {
    if (label) label->setBlendFunc(blendFuncOf(mode));
}
