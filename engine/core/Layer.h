// A full-screen container that scenes put their content in, with the touch and key
// handlers a listener can be bound to (they do nothing here; the began handler
// claims nothing). The layer registers no listener by itself.
#pragma once

#include <vector>

#include "engine/core/Node.h"
#include "engine/input/KeyCode.h"

namespace engine::input {
class Touch;
class Event;
}  // namespace engine::input

namespace engine {

class Layer : public Node {
public:
    Layer();
    static RefPtr<Layer> create();

    // Single-touch handlers: began returns whether the touch is claimed.
    virtual bool onTouchBegan(input::Touch* touch, input::Event* event);
    virtual void onTouchMoved(input::Touch* touch, input::Event* event);
    virtual void onTouchEnded(input::Touch* touch, input::Event* event);
    virtual void onTouchCancelled(input::Touch* touch, input::Event* event);
    // Multi-touch handlers: every touch of the event at once.
    virtual void onTouchesBegan(const std::vector<input::Touch*>& touches, input::Event* event);
    virtual void onTouchesMoved(const std::vector<input::Touch*>& touches, input::Event* event);
    virtual void onTouchesEnded(const std::vector<input::Touch*>& touches, input::Event* event);
    virtual void onTouchesCancelled(const std::vector<input::Touch*>& touches, input::Event* event);
    // Keys (the hardware back key among them).
    virtual void onKeyPressed(input::KeyCode key, input::Event* event);
    virtual void onKeyReleased(input::KeyCode key, input::Event* event);
};

}  // namespace engine
