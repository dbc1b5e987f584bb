// A sprite frame: a named region of a texture, as a sprite sheet describes it.
// The region may be stored rotated and trimmed; a sprite made from it shows the
// upright picture at its original size.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine::render {

class SpriteFrame : public Ref {
public:
    // All in design points (texels over the texture's scale). rect: y down from the
    // texture's top-left, with the upright (unrotated) width and height; rotated:
    // stored turned 90 degrees clockwise, so it covers rect.size.height x
    // rect.size.width; offset: centre of the trimmed picture relative to the centre
    // of the original, y up; originalSize: the untrimmed size.
    SpriteFrame(RefPtr<Texture> texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine::render
