// A menu item made from image files: sprites for the normal, pressed and disabled
// looks, over MenuItemSprite. An item whose normal image cannot be loaded is not
// made (null), the way a sprite is not.
#pragma once

#include <string>

#include "engine/nodes/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // selectedImage and disabledImage may be empty (no such look); one that cannot
    // be loaded is reported and left out.
    static RefPtr<MenuItemImage> create(const std::string& normalImage, const std::string& selectedImage,
                                        Callback callback = nullptr);
    static RefPtr<MenuItemImage> create(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, Callback callback);

    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, Callback callback);
};

}  // namespace engine
