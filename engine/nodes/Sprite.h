// A sprite: a node showing a texture rectangle (from an image file, a sprite
// frame, or none: a plain rectangle of its tint) with a blend function. Creation
// from something that cannot be loaded gives null; a sprite never draws garbage.
#pragma once

#include <string>

#include "engine/core/ImageFileDisplay.h"
#include "engine/core/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace engine::nodes {

class Sprite : public Node, public ImageFileDisplay {
public:
    // A plain sprite: no image, nothing shown until given a texture rectangle, then
    // a white rectangle of that size coloured by its tint.
    static RefPtr<Sprite> create();
    // From an image file (asset path); null when it cannot be loaded.
    static RefPtr<Sprite> create(const std::string& imagePath);
    // Part of an image file (rect in points, y down from the top-left).
    static RefPtr<Sprite> create(const std::string& imagePath, const Rect& rect);
    // From the frame cache; null when no frame has that name.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(render::SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(render::Texture* texture);

    // Second-stage set-ups, for subclasses; false leaves the sprite unusable.
    bool initWithFile(const std::string& imagePath);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(render::SpriteFrame* frame);
    bool initWithTexture(render::Texture* texture, const Rect& rect, bool rotated = false);

    // Switches to the whole of another image file; false (and no change) when it
    // cannot be loaded. Frame animations use this.
    bool setImageFile(const std::string& path) override;
    // Shows a frame (its texture, rectangle, rotation, trim offset and size).
    void setSpriteFrame(render::SpriteFrame* frame);
    // Shows the whole of a texture (null: back to a plain rectangle).
    void setTexture(render::Texture* texture);
    render::Texture* getTexture() const { return texture_.get(); }

    // The part of the texture shown, in design points with y down from the
    // top-left (the texture's scale turns them into texels, so the same rectangle
    // shows the same part in every picture set); the content size becomes the
    // rectangle's size (the gauge fill shows the left part of its texture this way).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setBlendFunc(const render::BlendFunc& blend);
    const render::BlendFunc& getBlendFunc() const { return blend_; }

    void draw(render::Renderer& renderer, const AffineTransform& worldTransform) override;

private:
    RefPtr<render::Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offsetPosition_;  // lower-left of the shown rectangle in content space
    render::BlendFunc blend_;
};

}  // namespace engine::nodes
