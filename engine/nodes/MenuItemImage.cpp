/*
 * Loads up to three sprites from image paths and passes them to initWithNormalSprite(); only the
 * normal one is required.
 */
#include "engine/nodes/MenuItemImage.h"

#include "engine/nodes/Sprite.h"

namespace engine {

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                            Callback callback) {
    return create(normalImage, selectedImage, std::string(), std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                            const std::string& disabledImage, Callback callback) {
    RefPtr<MenuItemImage> item = make<MenuItemImage>();
    if (!item->initWithNormalImage(normalImage, selectedImage, disabledImage, std::move(callback))) return nullptr;
    return item;
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, Callback callback) {
    RefPtr<nodes::Sprite> normal = nodes::Sprite::create(normalImage);
    if (!normal) return false;  // the texture cache has reported the path
    // A null here, from an empty path or a failed load, does not stop creation; the item then has
    // no such look and shows the normal one instead.
    RefPtr<nodes::Sprite> selected = selectedImage.empty() ? nullptr : nodes::Sprite::create(selectedImage);
    RefPtr<nodes::Sprite> disabled = disabledImage.empty() ? nullptr : nodes::Sprite::create(disabledImage);
    // The local RefPtrs keep the sprites alive while plain pointers are passed; the item takes its
    // own references.
    return initWithNormalSprite(normal.get(), selected.get(), disabled.get(), std::move(callback));
}

}  // namespace engine
