/*
 * Builds the back button from its image, or from a coloured 96 by 96 sprite when that fails.
 */
#include "game/scenes/common/BackButton.h"

#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"

engine::RefPtr<engine::MenuItem> createBackButton(engine::MenuItem::Callback callback) {
    // The callback is not moved here, because the fallback below still needs it.
    if (auto item = engine::MenuItemImage::create("Back.png", "Back.png", callback)) return item;
    auto plain = engine::nodes::Sprite::create();
    plain->setTextureRect(engine::Rect(0, 0, 96, 96));
    plain->setColor(engine::Color3B(120, 190, 230));
    return engine::MenuItemSprite::create(plain.get(), nullptr, std::move(callback));
}
