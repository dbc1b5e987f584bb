// A menu item with two or more states, each shown by its own item. A tap advances
// the shown state first and then runs the callback, so the picture and what the
// callback reads (getSelectedIndex) agree.
#pragma once

#include <vector>

#include "engine/nodes/MenuItem.h"

namespace engine::nodes {

class MenuItemToggle : public MenuItem {
public:
    static RefPtr<MenuItemToggle> createWithCallback(Callback callback, std::vector<RefPtr<MenuItem>> items);
    template <class... I>
    static RefPtr<MenuItemToggle> createWithCallback(Callback callback, I&&... items) {
        return createWithCallback(std::move(callback), std::vector<RefPtr<MenuItem>>{RefPtr<MenuItem>(items)...});
    }

    void addSubItem(RefPtr<MenuItem> item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
    // Shows state `index` (ignored when out of range); no callback.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const { return index_ < items_.size() ? items_[index_].get() : nullptr; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

private:
    std::vector<RefPtr<MenuItem>> items_;
    unsigned index_ = 0;
    bool shown_ = false;
};

}  // namespace engine::nodes

// Scene code written against engine::MenuItemToggle keeps working.
namespace engine {
using nodes::MenuItemToggle;
}
