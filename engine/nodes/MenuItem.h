// A menu entry: a node with a content size (its touch area), an enabled flag, a
// pressed state and a callback. The menu decides when it is pressed and activated;
// the item only shows and calls.
#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace engine::nodes {

class MenuItem : public Node {
public:
    // The item pressed is passed as the sender.
    using Callback = std::function<void(Ref* sender)>;

    MenuItem();
    static RefPtr<MenuItem> create(Callback callback = nullptr);

    // Runs the callback (only while enabled).
    virtual void activate();
    // Pressed / released look.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }

    // The touch area in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }
    // Whether a point in world (design) space lies on the item.
    bool containsWorldPoint(Vec2 p) const;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine::nodes

// Scene code written against engine::MenuItem keeps working.
namespace engine {
using nodes::MenuItem;
}
