/*
 * Turns the platform's touch and key reports into calls on the registered listeners. Every touch
 * entry point ends in handle, which keeps the table of fingers that are down and then, if delivery
 * is allowed, passes the batch to dispatchTouches; keys go straight to their listeners. Who hears
 * an event, and in what order, is worked out from the running scene each time by ordered. Removing
 * a listener only marks it, and purge drops marked entries once depth_ is back to zero, so
 * handlers may add and remove listeners freely while a dispatch runs.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/platform/Log.h"

namespace engine::input {

EventDispatcher::EventDispatcher(Context& ctx) : ctx_(ctx) {}

// Listeners are reference counted and may outlive the dispatcher, so each is marked unregistered
// and loses its node pointer here.
EventDispatcher::~EventDispatcher() {
    for (auto& l : listeners_) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) {
        log::error("engine", "a listener can be registered only once");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    // The growing number breaks ties in ordered between listeners on the same node: the one
    // registered first is heard first.
    listener->seq_ = seq_++;
    listeners_.push_back(std::move(listener));
}

// The marks take effect at once, since isActive tests them before each handler call, even if purge
// has to leave the entry in the list until the dispatch ends.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->node_ = nullptr;
    if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(listener)) one->claimed_.clear();
    purge();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    bool any = false;
    for (auto& l : listeners_) {
        if (l->registered_ && l->node_ == node) {
            l->registered_ = false;
            l->node_ = nullptr;
            if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(l.get())) one->claimed_.clear();
            any = true;
        }
    }
    if (any) purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    purge();
}

void EventDispatcher::purge() {
    if (depth_ > 0) return;  // the dispatch in progress still walks the list
    std::vector<RefPtr<EventListener>> dead;
    std::erase_if(listeners_, [&](RefPtr<EventListener>& l) {
        const bool gone = !l->registered_;
        if (gone) dead.push_back(std::move(l));
        return gone;
    });
    // Released last: a handler object's destructor may come back to us.
    ++depth_;
    // With depth_ raised, a removal made from one of these destructors only marks its listener and
    // its own purge returns at once; that entry stays in the list, marked, until the next purge.
    dead.clear();
    --depth_;
}

// Counts by the mark and not by the list's size, because removed listeners may still be waiting
// for purge.
size_t EventDispatcher::getListenerCount() const {
    return std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->registered_; });
}

size_t EventDispatcher::getListenerCountForTarget(const Node* node) const {
    return std::count_if(listeners_.begin(), listeners_.end(),
                         [&](const auto& l) { return l->registered_ && l->node_ == node; });
}

bool EventDispatcher::isDeliveryAllowed() const {
    if (!enabled_) return false;
    const Director* d = ctx_.find<Director>();
    // Without a director in the context there is no transition to wait for, so only the switch
    // decides.
    return !(d && d->isInTransition());
}

bool EventDispatcher::isActive(const EventListener& l) {
    return l.registered_ && l.enabled_ && l.node_ && l.node_->isRunning() && !l.node_->isPaused();
}

// Builds a fresh list of counted references, so a caller can walk it while handlers change
// listeners_, and a listener removed halfway stays alive until the walk is over.
std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type) const {
    std::vector<RefPtr<EventListener>> out;
    const Director* d = ctx_.find<Director>();
    Scene* scene = d ? d->getRunningScene() : nullptr;
    if (!scene) return out;
    // Draw-order index of every node of the running scene: later drawn is in front.
    std::unordered_map<const Node*, int> index;
    int next = 0;
    auto visit = [&](auto&& self, Node* n) -> void {
        const auto& children = n->childrenInDrawOrder();
        size_t i = 0;
        // Children with a negative z are drawn before their parent, the others after it. A parent
        // with children at z -1 and 0 gives child 0, parent 1, child 2, so the child at z 0 is
        // asked first and the one at z -1 last. The loop stops at the first child that is not
        // negative, so it relies on the children coming sorted.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) self(self, children[i].get());
        index[n] = next++;
        for (; i < children.size(); ++i) self(self, children[i].get());
    };
    visit(visit, scene);
    for (const auto& l : listeners_) {
        // A node that the walk did not reach is outside the running scene, and its listeners are
        // left out even if it is running.
        if (l->type_ == type && isActive(*l) && index.count(l->node_)) out.push_back(l);
    }
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
        int ia = index[a->node_], ib = index[b->node_];
        return ia != ib ? ia > ib : a->seq_ < b->seq_;
    });
    return out;
}

// ---- touches --------------------------------------------------------------------------

Touch* EventDispatcher::findTouch(intptr_t platformId) const {
    for (const Active& a : active_) {
        if (a.platformId == platformId) return a.touch.get();
    }
    return nullptr;
}

std::vector<Vec2> EventDispatcher::toDesign(const std::vector<Vec2>& pixels) const {
    const Director* d = ctx_.find<Director>();
    const View* v = d ? d->getOpenGLView() : nullptr;
    const float height = d ? d->getVisibleSize().height : float(config::kDesignHeight);
    std::vector<Vec2> out;
    out.reserve(pixels.size());
    // With no view to convert, only the y axis is flipped: at a height of 600, a pixel at y 100
    // becomes 500.
    for (Vec2 p : pixels) out.push_back(v ? v->pixelToDesign(p) : Vec2(p.x, height - p.y));
    return out;
}

void EventDispatcher::handleTouchesBegin(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    handle(Phase::Began, ids, points);
}
void EventDispatcher::handleTouchesMove(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    handle(Phase::Moved, ids, points);
}
void EventDispatcher::handleTouchesEnd(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    handle(Phase::Ended, ids, points);
}
void EventDispatcher::handleTouchesCancel(const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    handle(Phase::Cancelled, ids, points);
}
void EventDispatcher::handleTouchesBeginPixels(const std::vector<intptr_t>& ids, const std::vector<Vec2>& px) {
    handle(Phase::Began, ids, toDesign(px));
}
void EventDispatcher::handleTouchesMovePixels(const std::vector<intptr_t>& ids, const std::vector<Vec2>& px) {
    handle(Phase::Moved, ids, toDesign(px));
}
void EventDispatcher::handleTouchesEndPixels(const std::vector<intptr_t>& ids, const std::vector<Vec2>& px) {
    handle(Phase::Ended, ids, toDesign(px));
}
void EventDispatcher::handleTouchesCancelPixels(const std::vector<intptr_t>& ids, const std::vector<Vec2>& px) {
    handle(Phase::Cancelled, ids, toDesign(px));
}

void EventDispatcher::resumeInput() {
    if (!suspended_) return;
    // Must come before the call to handle, which drops everything while suspended.
    suspended_ = false;
    std::vector<intptr_t> ids;
    std::vector<Vec2> points;
    // The ids and last known points are copied first, because handle erases entries from active_
    // as it cancels them.
    for (const Active& a : active_) {
        ids.push_back(a.platformId);
        points.push_back(a.touch->getLocation());
    }
    if (!ids.empty()) handle(Phase::Cancelled, ids, points);
}

void EventDispatcher::handle(Phase phase, const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
    if (suspended_) return;
    if (ids.size() != points.size()) {
        log::error("engine", "touch event with " + std::to_string(ids.size()) + " ids but " +
                                 std::to_string(points.size()) + " points ignored");
        return;
    }
    // Ended and cancelled touches leave active_ before their handlers run; these references keep
    // the raw pointers in touches valid until the end of the call.
    std::vector<RefPtr<Touch>> hold;
    std::vector<Touch*> touches;
    for (size_t i = 0; i < ids.size(); ++i) {
        Touch* existing = findTouch(ids[i]);
        if (phase == Phase::Began) {
            // A repeated down for a finger already down, or one finger too many: the
            // platform lost an event; keep what we have.
            if (existing || active_.size() >= kMaxTouches) continue;
            int id = 0;
            // Takes the lowest id not in use: with 0 and 2 down, the next finger gets 1.
            while (std::any_of(active_.begin(), active_.end(), [&](const Active& a) { return a.touch->getId() == id; }))
                ++id;
            auto t = make<Touch>(id, points[i]);
            active_.push_back({ids[i], t});
            hold.push_back(t);
            touches.push_back(t.get());
        } else {
            if (!existing) continue;  // never began (or began while full): nothing to tell
            existing->moveTo(points[i]);
            hold.push_back(RefPtr<Touch>(existing));
            touches.push_back(existing);
            if (phase == Phase::Ended || phase == Phase::Cancelled) {
                // Done whether or not delivery is allowed, so a finger lifted during a transition
                // does not keep its place or its id.
                std::erase_if(active_, [&](const Active& a) { return a.platformId == ids[i]; });
            }
        }
    }
    if (touches.empty()) return;
    if (isDeliveryAllowed()) dispatchTouches(phase, touches);
    if (phase == Phase::Ended || phase == Phase::Cancelled) releaseClaims(touches);
}

void EventDispatcher::dispatchTouches(Phase phase, const std::vector<Touch*>& touches) {
    // A count and not a flag, since a handler may cause another dispatch; only the outermost one
    // gets to purge.
    ++depth_;
    std::vector<Touch*> rest;
    for (Touch* t : touches) {
        if (!dispatchOneByOne(phase, t)) rest.push_back(t);
    }
    if (!rest.empty()) {
        // One event serves the whole batch, so stopping it keeps all of these touches from the
        // listeners behind.
        Event ev(Event::Type::Touch);
        for (auto& l : ordered(EventListener::Type::TouchAllAtOnce)) {
            if (!isActive(*l)) continue;  // changed by an earlier handler
            auto* all = static_cast<EventListenerTouchAllAtOnce*>(l.get());
            RefPtr<Node> holdNode(l->node_);  // a handler may remove its own node
            auto& fn = phase == Phase::Began   ? all->onTouchesBegan
                       : phase == Phase::Moved ? all->onTouchesMoved
                       : phase == Phase::Ended ? all->onTouchesEnded
                                               : all->onTouchesCancelled;
            if (fn) fn(rest, &ev);
            if (ev.isStopped()) break;
        }
    }
    --depth_;
    purge();
}

// Returns whether the touch was swallowed.
bool EventDispatcher::dispatchOneByOne(Phase phase, Touch* t) {
    Event ev(Event::Type::Touch);
    for (auto& l : ordered(EventListener::Type::TouchOneByOne)) {
        if (!isActive(*l)) continue;
        auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
        RefPtr<Node> holdNode(l->node_);  // a handler may remove its own node
        if (phase == Phase::Began) {
            // A listener without a began handler can't claim a touch, and so hears nothing of its
            // later phases.
            const bool claimed = one->onTouchBegan ? one->onTouchBegan(t, &ev) : false;
            // The handler may have removed its own listener, which cleared its claims; adding one
            // now would leave a claim on an unregistered listener.
            if (claimed && one->registered_) {
                one->claimed_.push_back(RefPtr<Touch>(t));
                if (one->swallow_) return true;
            }
        } else {
            // Moves, ends and cancels go only to listeners that claimed this touch when it began.
            if (!one->hasClaimed(t)) continue;
            auto& fn = phase == Phase::Moved   ? one->onTouchMoved
                       : phase == Phase::Ended ? one->onTouchEnded
                                               : one->onTouchCancelled;
            if (fn) fn(t, &ev);
            if (phase != Phase::Moved)
                std::erase_if(one->claimed_, [&](const RefPtr<Touch>& c) { return c.get() == t; });
            if (one->swallow_) return true;
        }
        // Stopping the event counts as swallowing: the touch is also kept from the all-at-once
        // listeners.
        if (ev.isStopped()) return true;
    }
    return false;
}

// Clears what dispatchOneByOne could not: a claim stays behind when delivery was blocked, when the
// listener's node was paused as the finger lifted, or when a listener in front swallowed the end.
void EventDispatcher::releaseClaims(const std::vector<Touch*>& touches) {
    for (auto& l : listeners_) {
        if (l->type_ != EventListener::Type::TouchOneByOne) continue;
        auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
        std::erase_if(one->claimed_, [&](const RefPtr<Touch>& c) {
            return std::find(touches.begin(), touches.end(), c.get()) != touches.end();
        });
    }
}

// ---- keys ---------------------------------------------------------------------------------

void EventDispatcher::handleKey(KeyCode key, bool pressed) {
    // Keys leave no state here, so a dropped one needs none of the bookkeeping that handle does
    // for touches.
    if (suspended_ || !isDeliveryAllowed()) return;
    ++depth_;
    Event ev(Event::Type::Keyboard);
    for (auto& l : ordered(EventListener::Type::Keyboard)) {
        if (!isActive(*l)) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        RefPtr<Node> holdNode(l->node_);
        auto& fn = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (fn) fn(key, &ev);
        if (ev.isStopped()) break;
    }
    --depth_;
    purge();
}

}  // namespace engine::input
