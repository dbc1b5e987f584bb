/*
 * Builds sprites and turns their texture rectangle into one quad for the renderer. The create
 * functions run an init function on a new sprite, and both init and the later setters end in the
 * three-argument setTextureRect(), which keeps rectangle, rotation, trim offset and content size
 * in step. draw() changes none of this state: it derives the quad's placement, texel region and
 * texel mapping from it on every call. Rectangles are in points with y down, while the node's own
 * space has y up, so draw() flips between them.
 */
#include "engine/nodes/Sprite.h"

#include <cmath>

#include "engine/core/Context.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine::nodes {

using render::SpriteFrame;
using render::Texture;

namespace {

// Runs init on a fresh sprite and hands it out only on success, so callers of the create functions
// get a ready sprite or null, never a half-set one.
template <class Init>
RefPtr<Sprite> build(Init init) {
    RefPtr<Sprite> sprite = make<Sprite>();
    if (!init(*sprite)) return nullptr;
    return sprite;
}

}  // namespace

RefPtr<Sprite> Sprite::create() {
    return build([](Sprite& s) { return s.initWithTexture(nullptr, Rect()); });
}

RefPtr<Sprite> Sprite::create(const std::string& imagePath) {
    return build([&](Sprite& s) { return s.initWithFile(imagePath); });
}

RefPtr<Sprite> Sprite::create(const std::string& imagePath, const Rect& rect) {
    return build([&](Sprite& s) {
        RefPtr<Texture> texture = Context::current().get<render::TextureCache>().addImage(imagePath);
        return texture && s.initWithTexture(texture.get(), rect);
    });
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return build([&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    return build(
        [&](Sprite& s) { return texture && s.initWithTexture(texture, Rect(Vec2(), texture->contentSize())); });
}

bool Sprite::initWithFile(const std::string& imagePath) {
    RefPtr<Texture> texture = Context::current().get<render::TextureCache>().addImage(imagePath);
    if (!texture) return false;
    return initWithTexture(texture.get(), Rect(Vec2(), texture->contentSize()));
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    return initWithSpriteFrame(Context::current().get<render::SpriteFrameCache>().getSpriteFrameByName(frameName));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // A frame without a texture is refused here, though setSpriteFrame() itself would take one and
    // leave a plain rectangle.
    if (!frame || !frame->texture()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::setImageFile(const std::string& path) {
    // Loading comes before any member changes, so a failed load leaves the old picture in place.
    RefPtr<Texture> texture = Context::current().get<render::TextureCache>().addImage(path);
    if (!texture) return false;
    setTexture(texture.get());
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->texture();
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize());
    // The trimmed picture sits where it was in the original, y up.
    const Size original = frame->originalSize();
    // Must follow setTextureRect(), which sets rect_ and zeroes the offset. For an original of
    // 100x80, a trimmed rectangle of 60x40 and a frame offset of (5, -10), this gives (25, 10).
    offsetPosition_ = Vec2((original.width - rect_.size.width) / 2 + frame->offset().x,
                           (original.height - rect_.size.height) / 2 + frame->offset().y);
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // Also drops the rotation and trim offset of an earlier frame. With null the rectangle is
    // empty, so draw() shows nothing until a new rectangle is set.
    setTextureRect(texture ? Rect(Vec2(), texture->contentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    offsetPosition_ = Vec2();
    setContentSize(untrimmedSize);
}

void Sprite::setBlendFunc(const render::BlendFunc& blend) {
    if (!blend.isValid()) {
        // The key holds both factors, so each unknown pair is reported once, however often it is
        // set.
        log::errorOnce("blend:" + std::to_string(blend.src) + "," + std::to_string(blend.dst), "render",
                       "unknown blend factors " + std::to_string(blend.src) + ", " + std::to_string(blend.dst) +
                           ": drawing with normal alpha blending");
    }
    blend_ = blend;
}

void Sprite::draw(render::Renderer& renderer, const AffineTransform& world) {
    const float w = rect_.size.width, h = rect_.size.height;
    // Written as a negated test so that a NaN size is rejected along with zero and negative ones.
    if (!(w > 0) || !(h > 0)) return;
    render::TexturedQuad q;
    q.width = w;
    q.height = h;
    // The trim offset applies first, in the sprite's own space, so it turns and scales with the
    // node.
    q.toTarget = world * AffineTransform::translation(offsetPosition_.x, offsetPosition_.y);
    q.color = render::quadColor(getDisplayedColor(), getDisplayedOpacity(), blend_);
    q.blend = blend_;
    if (texture_) {
        q.texture = &texture_->image();
        q.textureOpaque = texture_->isOpaque();
        q.owner = texture_.get();
        // The rectangle is in points; the texture has scale texels to a point.
        const float s = texture_->scale();
        const float rx = rect_.origin.x, ry = rect_.origin.y;
        // Stored rotated a quarter turn clockwise: the region is h wide and w tall.
        const float rw = rotated_ ? h : w, rh = rotated_ ? w : h;
        // Rounded outwards so that partly covered texels count: x 10.25, width 5.5 and scale 2
        // span 20.5 to 31.5, giving 20 to 32.
        q.region = {int(std::floor(rx * s)), int(std::floor(ry * s)), int(std::ceil((rx + rw) * s)),
                    int(std::ceil((ry + rh) * s))};
        // Maps the quad's y-up points to y-down texels. Unrotated, with ry 10, h 20 and s 2, the
        // bottom edge y = 0 lands on texel row 60 and the top edge y = 20 on row 20. Rotated, the
        // axes swap: the quad's x runs down the texture and its y runs to the right.
        q.toTexel = rotated_ ? AffineTransform::make(0, s, s, 0, rx * s, ry * s)
                             : AffineTransform::make(s, 0, 0, -s, rx * s, (ry + h) * s);
    }
    renderer.drawQuad(q);
}

}  // namespace engine::nodes
