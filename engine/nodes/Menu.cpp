/*
 * Follows a single finger from press to release over the menu's items. The constructor registers a
 * swallowing listener with the dispatcher, whose four handlers forward here; tracking_ holds the
 * claimed touch and selected_ the item now under it. Began sets both, moved changes only the item,
 * and ended, cancelled or leaving the scene clears them through endTracking().
 */
#include "engine/nodes/Menu.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"

namespace engine::nodes {

Menu::Menu() {
    const Size s = Director::getInstance()->getVisibleSize();
    setPosition(s.width / 2, s.height / 2);
    listener_ = input::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](input::Touch* t, input::Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](input::Touch* t, input::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](input::Touch* t, input::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](input::Touch* t, input::Event* e) { onTouchCancelled(t, e); };
    Context::current().get<input::EventDispatcher>().addEventListenerWithSceneGraphPriority(listener_, this);
}

RefPtr<Menu> Menu::create() { return make<Menu>(); }

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    auto menu = make<Menu>();
    for (const auto& item : items) {
        if (item) menu->addChild(item.get());
    }
    return menu;
}

// A hidden ancestor hides the menu without changing its own flag, so the whole parent chain is
// checked.
bool Menu::shownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) {
    const auto& children = childrenInDrawOrder();
    // Front-most first: the last drawn is on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Children that are not menu items, and hidden or disabled items, are passed over, so an
        // enabled item behind them can still be hit.
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(input::Touch* touch, input::Event*) {
    // A touch that ended where we could not hear it (our scene was pushed down)
    // must not keep the menu busy for good.
    if (tracking_ && !listener_->hasClaimed(tracking_.get())) endTracking();
    if (tracking_ || !enabled_ || !shownOnScreen()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    tracking_ = touch;
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(input::Touch* touch, input::Event*) {
    if (touch != tracking_.get()) return;
    MenuItem* item = itemAt(touch->getLocation());
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    // Becomes null when the finger slides off; the touch stays tracked, so sliding onto this or
    // another item presses that one.
    selected_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(input::Touch* touch, input::Event*) {
    if (touch != tracking_.get()) return;
    RefPtr<Menu> holdMenu(this);
    RefPtr<MenuItem> item = selected_;
    // Tested again at the release point, since the item may have been hidden or disabled after the
    // last move.
    const bool onItem = item && itemAt(touch->getLocation()) == item.get();
    // Clears the state before the callback runs, so the item is released first; the local item and
    // holdMenu keep both objects alive through it.
    endTracking();
    // A menu disabled while the finger was down (a window opened) does not fire.
    if (onItem && enabled_) item->activate();
}

void Menu::onTouchCancelled(input::Touch* touch, input::Event*) {
    if (touch == tracking_.get()) endTracking();
}

void Menu::endTracking() {
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    tracking_ = nullptr;
}

void Menu::onExit() {
    endTracking();
    Layer::onExit();
}

}  // namespace engine::nodes
