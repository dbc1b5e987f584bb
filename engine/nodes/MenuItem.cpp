#include "engine/nodes/MenuItem.h"

#include <cmath>

namespace engine::nodes {

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    auto item = make<MenuItem>();
    item->setCallback(std::move(callback));
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> hold(this);  // the callback may remove the menu
    Callback cb = callback_;      // ... or replace the callback
    cb(this);
}

bool MenuItem::containsWorldPoint(Vec2 p) const {
    const AffineTransform toWorld = getNodeToWorldTransform();
    // Flattened (an item growing from scale 0): no area, nothing to hit. The
    // inverse would otherwise fall back to the identity.
    if (std::fabs(toWorld.determinant()) < 1e-12f) return false;
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(toWorld.inverted().apply(p));
}

}  // namespace engine::nodes
