/*
 * Builds sprites and buttons in two tries: the named image first, then a coloured rectangle when
 * the engine returns null for it. The back button is the button builder called with a fixed image,
 * size and colour.
 */
#include "game/scenes/common/WayOut.h"

#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/MenuItemSprite.h"

namespace {

engine::RefPtr<engine::nodes::Sprite> plain(engine::Size size, engine::Color3B colour) {
    auto sprite = engine::nodes::Sprite::create();
    sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    sprite->setColor(colour);
    return sprite;
}

}  // namespace

engine::RefPtr<engine::nodes::Sprite> createImageOrPlain(const char* image, engine::Size size, engine::Color3B colour) {
    if (auto sprite = engine::nodes::Sprite::create(image)) return sprite;
    return plain(size, colour);
}

engine::RefPtr<engine::MenuItem> createButtonOrPlain(const char* image, engine::Size size, engine::Color3B colour,
                                                     engine::MenuItem::Callback callback) {
    // The callback is copied into this first try, not moved, because the fallback below still
    // needs it when the image fails.
    if (auto item = engine::MenuItemImage::create(image, image, callback)) return item;
    return engine::MenuItemSprite::create(plain(size, colour).get(), nullptr, std::move(callback));
}

engine::RefPtr<engine::MenuItem> createBackButton(engine::MenuItem::Callback callback) {
    return createButtonOrPlain("Back.png", engine::Size(96, 96), engine::Color3B(120, 190, 230), std::move(callback));
}
