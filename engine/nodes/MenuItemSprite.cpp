/*
 * Shows one of up to three child nodes as the item's look. The image setters go through swap(),
 * which exchanges the child, and a change of image, pressed state or enabled flag leads to
 * updateImagesVisibility(), which picks the look again from the current flags.
 */
#include "engine/nodes/MenuItemSprite.h"

namespace engine::nodes {

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto item = make<MenuItemSprite>();
    return item->initWithNormalSprite(normal, selected, disabled, std::move(callback)) ? item : nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::swap(RefPtr<Node>& slot, Node* image) {
    if (slot.get() == image) return;
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (image) {
        // The display fills the item: its content starts at the item's origin.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    swap(normal_, image);
    // Only the normal image sets the touch area; taking it away with null keeps the last size.
    if (image) setContentSize(image->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) { swap(selected_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { swap(disabled_, image); }

void MenuItemSprite::selected() {
    // The base call goes first, because the visibility update reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

// The two flags exclude each other, so one look is chosen at a time. A pressed or disabled item
// without an image for that state falls back to the normal one.
void MenuItemSprite::updateImagesVisibility() {
    const bool showDisabled = !isEnabled() && disabled_;
    const bool showSelected = isEnabled() && isSelected() && selected_;
    if (normal_) normal_->setVisible(!showDisabled && !showSelected);
    if (selected_) selected_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

}  // namespace engine::nodes
