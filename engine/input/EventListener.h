// Listeners: who hears touches and keys. Each is registered with the event
// dispatcher at a node's scene-graph priority and is heard only while that node
// is running and not paused. The handlers are plain std::function slots.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {
class Node;
}

namespace engine::input {

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard };

    Type getType() const { return type_; }
    // A disabled listener hears nothing but stays registered.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The node whose place in the scene graph orders this listener (null when not
    // registered).
    Node* getAssociatedNode() const { return node_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type t) : type_(t) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    uint64_t seq_ = 0;
};

// One touch at a time. Began returns whether the listener claims the touch; only a
// claimer hears that touch's moved, ended and cancelled. A swallowing listener
// keeps a touch it claimed from every listener behind it.
class EventListenerTouchOneByOne : public EventListener {
public:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    static RefPtr<EventListenerTouchOneByOne> create() { return make<EventListenerTouchOneByOne>(); }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }
    // Whether this listener holds the touch (claimed it and it has not ended).
    bool hasClaimed(const Touch* t) const;

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<RefPtr<Touch>> claimed_;
};

// Every touch of an event at once (those not swallowed by one-by-one listeners).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
    static RefPtr<EventListenerTouchAllAtOnce> create() { return make<EventListenerTouchAllAtOnce>(); }

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    static RefPtr<EventListenerKeyboard> create() { return make<EventListenerKeyboard>(); }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine::input
