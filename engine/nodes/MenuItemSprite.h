// A menu item shown by display nodes: one for the normal state, one (optional) while
// pressed, one (optional) while disabled. Its content size is the normal node's.
// Image items from files derive from this and hand in sprites.
#pragma once

#include "engine/nodes/MenuItem.h"

namespace engine::nodes {

class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Callback callback = nullptr);
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Each replaces the former node; the normal one also sets the content size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);
    // Shows the node that fits the state.
    void updateImagesVisibility();

private:
    void swap(RefPtr<Node>& slot, Node* image);
    RefPtr<Node> normal_, selected_, disabled_;
};

}  // namespace engine::nodes

// Scene code written against engine::MenuItemSprite keeps working.
namespace engine {
using nodes::MenuItemSprite;
}
