/*
 * Keeps the item of every state in items_ but attaches only the shown one as a child, so changing
 * state swaps that child. The first item added is shown at once, and enabling reaches all items
 * while a press reaches only the shown one.
 */
#include "engine/nodes/MenuItemToggle.h"

namespace engine::nodes {

RefPtr<MenuItemToggle> MenuItemToggle::createWithCallback(Callback callback, std::vector<RefPtr<MenuItem>> items) {
    auto toggle = make<MenuItemToggle>();
    toggle->setCallback(std::move(callback));
    for (auto& item : items) toggle->addSubItem(std::move(item));
    return toggle;
}

void MenuItemToggle::addSubItem(RefPtr<MenuItem> item) {
    if (!item || item->getParent()) return;
    item->setEnabled(isEnabled());
    items_.push_back(std::move(item));
    if (!shown_) setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) return;
    // index_ is 0 before anything is shown, so shown_ is what lets the first call for 0 through.
    if (shown_ && index == index_) return;
    if (MenuItem* current = getSelectedItem(); shown_ && current) removeChild(current, false);
    index_ = index;
    shown_ = true;
    MenuItem* item = items_[index_].get();
    const Size s = item->getContentSize();
    setContentSize(s);
    item->setPosition(s.width / 2, s.height / 2);
    addChild(item);
}

void MenuItemToggle::activate() {
    if (!isEnabled() || items_.empty()) return;
    // With three items, 2 wraps to (2 + 1) % 3 = 0; the empty check above prevents a modulo by
    // zero.
    setSelectedIndex((index_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = getSelectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = getSelectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    for (auto& i : items_) i->setEnabled(on);
}

}  // namespace engine::nodes
