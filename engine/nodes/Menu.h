// A menu: a full-screen container of menu items whose origin is its position (the
// screen centre by default). It claims a touch that begins on an enabled, visible
// item (front-most first), shows that item pressed while the finger is on it,
// and activates it when the touch ends on it. It swallows what it claims. A
// disabled or hidden menu claims nothing.
#pragma once

#include <vector>

#include "engine/core/Layer.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/nodes/MenuItem.h"

namespace engine::nodes {

class Menu : public Layer {
public:
    Menu();
    static RefPtr<Menu> create();
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
    template <class... I>
    static RefPtr<Menu> create(I&&... items) {
        return createWithArray(std::vector<RefPtr<MenuItem>>{RefPtr<MenuItem>(items)...});
    }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The item under a finger now, or null.
    MenuItem* getSelectedItem() const { return selected_.get(); }

    bool onTouchBegan(input::Touch* touch, input::Event* event) override;
    void onTouchMoved(input::Touch* touch, input::Event* event) override;
    void onTouchEnded(input::Touch* touch, input::Event* event) override;
    void onTouchCancelled(input::Touch* touch, input::Event* event) override;
    void onExit() override;

private:
    MenuItem* itemAt(Vec2 worldPoint);
    bool shownOnScreen() const;
    void endTracking();

    RefPtr<input::EventListenerTouchOneByOne> listener_;
    RefPtr<MenuItem> selected_;
    RefPtr<input::Touch> tracking_;
    bool enabled_ = true;
};

}  // namespace engine::nodes

// Scene code written against engine::Menu keeps working.
namespace engine {
using nodes::Menu;
}
