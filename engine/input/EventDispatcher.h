// Hands touches and keys from the front end to the listeners: one-by-one touch
// listeners first (front-most drawn node first, equal nodes in registration
// order), then all-at-once listeners with the touches nobody swallowed, keys to
// key listeners. Touch ids are the lowest free (0, 1, ...). While the director runs
// a transition nothing is delivered and nothing is kept for later; while input is
// suspended (the app in the background) nothing is even taken in. Listeners added
// in a handler hear the next event; removed ones hear nothing more.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Geometry.h"
#include "engine/input/EventListener.h"

namespace engine {
class Node;
}

namespace engine::input {

class EventDispatcher : public Service {
public:
    // More fingers than this at once are ignored.
    static constexpr int kMaxTouches = 10;

    explicit EventDispatcher(Context& ctx);
    ~EventDispatcher() override;

    // Registers `listener` at `node`'s place in the scene graph; it is heard while
    // the node is running and not paused. A listener is registered once.
    void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    // Registered listeners (for tests and diagnostics).
    size_t getListenerCount() const;
    size_t getListenerCountForTarget(const Node* node) const;

    // Master switch (the director's transitions block delivery on their own).
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // Whether an event arriving now would reach anybody's handler.
    bool isDeliveryAllowed() const;

    // The app's trips to the background (the director calls these as it stops and
    // starts its frame loop). Suspended, every touch and key is dropped as if it
    // never happened. On resuming, each finger that is still down (it went down
    // before) is cancelled, as a phone does, before any new input can arrive.
    void suspendInput() { suspended_ = true; }
    void resumeInput();
    bool isInputSuspended() const { return suspended_; }

    // ---- front ends: touches by the platform's pointer ids ----
    // Points in design points (origin bottom left, y up).
    void handleTouchesBegin(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);
    void handleTouchesMove(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);
    void handleTouchesEnd(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);
    void handleTouchesCancel(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);
    // Points in screen pixels of the director's view (origin top left, y down).
    void handleTouchesBeginPixels(const std::vector<intptr_t>& ids, const std::vector<Vec2>& pixels);
    void handleTouchesMovePixels(const std::vector<intptr_t>& ids, const std::vector<Vec2>& pixels);
    void handleTouchesEndPixels(const std::vector<intptr_t>& ids, const std::vector<Vec2>& pixels);
    void handleTouchesCancelPixels(const std::vector<intptr_t>& ids, const std::vector<Vec2>& pixels);
    void handleKey(KeyCode key, bool pressed);

    // The engine touch of a platform pointer that is down, or null.
    Touch* findTouch(intptr_t platformId) const;
    size_t getActiveTouchCount() const { return active_.size(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Active {
        intptr_t platformId;
        RefPtr<Touch> touch;
    };
    void handle(Phase phase, const std::vector<intptr_t>& ids, const std::vector<Vec2>& points);
    std::vector<Vec2> toDesign(const std::vector<Vec2>& pixels) const;
    void dispatchTouches(Phase phase, const std::vector<Touch*>& touches);
    bool dispatchOneByOne(Phase phase, Touch* touch);
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const;
    static bool isActive(const EventListener& l);
    void releaseClaims(const std::vector<Touch*>& touches);
    void purge();

    Context& ctx_;
    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<Active> active_;
    uint64_t seq_ = 0;
    int depth_ = 0;
    bool enabled_ = true;
    bool suspended_ = false;
};

}  // namespace engine::input
