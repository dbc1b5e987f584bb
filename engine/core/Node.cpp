/*
 * Implements the node tree: parents own their children through counted references, while the link
 * upwards is a plain pointer that is cleared on removal or when the parent dies. Transforms,
 * opacity and colour are worked out on demand along those upward links. Enter, exit and cleanup
 * calls walk downwards over a copy of the child list, because a callback may add or remove
 * children. Methods here that change whether a node runs or is paused read isPaused() first and
 * then call pausedStateChanged(), which keeps the scheduler and the action manager in step.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/ActionManager.h"
#include "engine/core/Context.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
Scheduler& scheduler() { return Context::current().get<Scheduler>(); }
actions::ActionManager& actionManager() { return Context::current().get<actions::ActionManager>(); }

// Multiplies two 0..255 values as fractions of 255, rounding to nearest: 100 and 130 give (13000 +
// 127) / 255 = 51, where plain division gives 50. 255 leaves the other value unchanged. The
// product is an int, so it cannot overflow.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
}  // namespace

Node::Node() = default;

Node::~Node() {
    // A node may outlive its context, so a missing one is accepted here. The scheduled callbacks
    // capture a raw pointer to the node and must be gone before its memory is.
    if (Context* ctx = Context::currentOrNull()) {
        if (everScheduled_) {
            if (Scheduler* s = ctx->find<Scheduler>()) s->unscheduleAllForTarget(this);
        }
        if (auto* d = ctx->find<input::EventDispatcher>()) d->removeEventListenersForTarget(this);
    }
    // Someone else may still hold a child; without this its parent pointer would dangle.
    for (auto& child : children_) child->parent_ = nullptr;
}

RefPtr<Node> Node::create() {
    auto n = make<Node>();
    // When init() fails the caller gets null and the local reference lets go of the node.
    return n->init() ? n : nullptr;
}

// ---- children -------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // Set before the child is added, so its onEnter and the error messages already see the name.
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log::error("engine", "addChild: null child");
        return;
    }
    if (child->parent_) {
        log::error("engine", "addChild: the node '" + child->name_ + "' already has a parent");
        return;
    }
    // Starts at this node, so adding a node to itself is caught too. A cycle would make the upward
    // walks endless and the references keep each other alive.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log::error("engine", "addChild: the node '" + child->name_ + "' would become its own ancestor");
            return;
        }
    }
    insertChild(child, localZOrder);
    onChildAdded(child);
    if (running_) {
        // onEnter may remove the child again and drop the tree's reference; the next line still
        // needs it.
        RefPtr<Node> hold(child);
        child->onEnter();
        // If this node is still waiting for its own finish callback, that one will pass it on to
        // the child later.
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

// Appends without sorting; the order is put right by the next sortAllChildren(). The arrival
// number comes from the parent's counter and decides between children of equal z.
void Node::insertChild(Node* child, int z) {
    children_.push_back(RefPtr<Node>(child));
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = nextArrival_++;
    childrenDirty_ = true;
}

// Ignores a node that is not a direct child. The exit callbacks and cleanup run while the child is
// still attached, so they can reach its parent. With cleanup false, its actions and schedules are
// not removed.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    RefPtr<Node> hold(child);  // lives until this call returns
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The callbacks may have rearranged the children; look again.
    auto it = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& c) { return c.get() == child; });
    // A callback may already have removed the child, and even given it a new parent; in that case
    // its parent pointer must be left alone.
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildren(bool cleanup) {
    // removeChild() erases from the list, so the loop needs its own copy. Children that callbacks
    // have already taken out are skipped there; ones they add during the loop stay.
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy) removeChild(c.get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only. With duplicate names the first in the current list order wins,
// and sorting may change which that is.
Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    // Lower z comes first, then earlier arrival: A (z 0, arrival 0), B (z 0, arrival 1) and C (z
    // -1, arrival 2) sort to C, A, B.
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a detached tree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// Setting the present value again changes nothing, not even the order among equals. With A and B
// both at z 0, moving A to 1 and back to 0 gives it a newer arrival number than B, so it sorts
// after B.
void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    if (parent_) {
        // A reordered child counts as arriving now, so it goes in front of its
        // new equals.
        arrival_ = parent_->nextArrival_++;
        parent_->childrenDirty_ = true;
    }
}

// ---- geometry -------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    markTransformDirty();
}
void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    markTransformDirty();
}
void Node::setIgnoreAnchorPointForPosition(bool i) {
    ignoreAnchor_ = i;
    markTransformDirty();
}
void Node::setContentSize(const Size& s) {
    size_ = s;
    markTransformDirty();
}
void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}
void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}
void Node::setRotationSkewX(float d) {
    rotationX_ = d;
    markTransformDirty();
}
void Node::setRotationSkewY(float d) {
    rotationY_ = d;
    markTransformDirty();
}

// Rebuilds the matrix only after a setter has marked it dirty; a new setter that affects placement
// must do the same, or the old matrix stays in use.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    const Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Cancels the anchor offset subtracted below, for an unscaled, unrotated node: with ap (50,
    // 25) and position (10, 20), pos becomes (60, 45) and the translation (10, 20) again. Scale
    // and rotation still turn about the anchor.
    if (ignoreAnchor_) pos += ap;
    // Clockwise positive with y up: the x axis turns by the Y angle, the y axis by
    // the X angle.
    const double toRad = std::numbers::pi / 180.0;
    const double rx = rotationX_ * toRad, ry = rotationY_ * toRad;
    // Equal angles make a plain rotation, different ones a skew. At 90 degrees and scale 1, a = 0,
    // b = -1, c = 1, d = 0, so a point on the x axis turns to point down.
    const float a = static_cast<float>(std::cos(ry)) * scaleX_;
    const float b = static_cast<float>(-std::sin(ry)) * scaleX_;
    const float c = static_cast<float>(std::sin(rx)) * scaleY_;
    const float d = static_cast<float>(std::cos(rx)) * scaleY_;
    // The translation is chosen so that the anchor point lands exactly on pos, whatever the scale
    // and rotation.
    transform_ = AffineTransform::make(a, b, c, d, pos.x - (a * ap.x + c * ap.y), pos.y - (b * ap.x + d * ap.y));
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent goes on the left, since it acts after the node below it. The walk includes the
    // root's own transform, and the product is not cached.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers the node's own content size, not its
    // children.
    return getNodeToParentTransform().applyRect(Rect(0, 0, size_.width, size_.height));
}

// ---- look -------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not the node's own, and the climb ends at the first parent that
    // does not cascade. Opacity 128 under a cascading root of 128 shows as 64.
    if (parent_ && parent_->cascadeOpacity_) return mul8(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return {mul8(color_.r, p.r), mul8(color_.g, p.g), mul8(color_.b, p.b)};
    }
    return color_;
}

void Node::draw(render::Renderer&, const AffineTransform&) {}

// ---- running state ------------------------------------------------------------------

void Node::onEnter() {
    const bool wasPaused = isPaused();
    transitionFinished_ = false;
    running_ = true;
    // Taken from the parent before the children enter, so a subtree added under a suspended node
    // is suspended all the way down.
    if (parent_) suspended_ = parent_->suspended_;
    pausedStateChanged(wasPaused);
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy) {
        // An earlier sibling's callback may have removed this child, or removed and re-added it,
        // in which case addChild() has already entered it; both checks prevent a wrong or second
        // onEnter.
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set before the children are told, so that a child added by one of their callbacks gets its
    // finish call from addChild().
    transitionFinished_ = true;
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy) {
        if (c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    const bool wasPaused = isPaused();
    // Cleared before the children exit, so a child added from one of their callbacks is not
    // entered.
    running_ = false;
    transitionFinished_ = false;
    pausedStateChanged(wasPaused);
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy) {
        if (c->parent_ == this && c->running_) c->onExit();
    }
}

// Works on the whole subtree but leaves it attached; the children are not removed.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy) c->cleanup();
}

// Affects this node alone; its children go on. setSuspendedRecursive() is the one that reaches a
// whole subtree.
void Node::pause() {
    const bool wasPaused = isPaused();
    pausedByUser_ = true;
    pausedStateChanged(wasPaused);
}

void Node::resume() {
    const bool wasPaused = isPaused();
    pausedByUser_ = false;
    pausedStateChanged(wasPaused);
}

void Node::setSuspendedRecursive(bool suspended) {
    const bool wasPaused = isPaused();
    // Kept apart from pausedByUser_, so lifting the suspension does not wake a node that was
    // paused by its own pause() call.
    suspended_ = suspended;
    pausedStateChanged(wasPaused);
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy) c->setSuspendedRecursive(suspended);
}

void Node::pausedStateChanged(bool wasPaused) {
    const bool now = isPaused();
    // Passes on changes only: a second pause() in a row sends nothing.
    if (now == wasPaused) return;
    Context* ctx = Context::currentOrNull();
    if (!ctx) return;
    // A node that never scheduled anything has nothing to pause there; its state is handed over as
    // isPaused() when it first schedules.
    if (everScheduled_) {
        if (now) ctx->get<Scheduler>().pauseTarget(this);
        else ctx->get<Scheduler>().resumeTarget(this);
    }
    if (auto* am = ctx->find<actions::ActionManager>()) {
        if (now) am->pauseTarget(this);
        else am->resumeTarget(this);
    }
}

// ---- scheduling -----------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    everScheduled_ = true;
    scheduler().scheduleUpdate(
        this, priority,
        [this](float dt) {
            // Without this reference the node could be destroyed while its own update is still
            // running.
            RefPtr<Node> hold(this);  // an update may remove its own node
            update(dt);
        },
        isPaused());
}

void Node::unscheduleUpdate() {
    if (everScheduled_) scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

// The stored callback holds only a raw pointer, so a pending call does not keep the node alive;
// the destructor unschedules it. The reference taken inside protects the node just while fn runs.
void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    everScheduled_ = true;
    scheduler().scheduleOnce(
        this, key, delay,
        [this, fn = std::move(fn)](float t) {
            RefPtr<Node> hold(this);
            fn(t);
        },
        isPaused());
}

bool Node::isScheduled(const std::string& key) const { return everScheduled_ && scheduler().isScheduled(this, key); }

void Node::unschedule(const std::string& key) {
    if (everScheduled_) scheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (!everScheduled_) return;
    Scheduler& s = scheduler();
    const bool paused = s.isTargetPaused(this);
    s.unscheduleAllForTarget(this);
    if (paused) s.pauseTarget(this);  // keep the state for schedules made later
}

// ---- actions ----------------------------------------------------------------------------

actions::Action* Node::runAction(RefPtr<actions::Action> action) {
    if (!action) return nullptr;
    // Read before the move empties the reference. The returned pointer owns nothing, so it is good
    // only while something else keeps the action alive.
    actions::Action* raw = action.get();
    actionManager().addAction(std::move(action), this, isPaused());
    return raw;
}

void Node::stopAllActions() {
    // With no action manager there is nothing to stop. Unlike the destructor, this asks for the
    // current context without allowing for its absence.
    if (auto* am = Context::current().find<actions::ActionManager>()) am->removeAllActionsFromTarget(this);
}

void Node::stopAction(actions::Action* action) {
    if (auto* am = Context::current().find<actions::ActionManager>()) am->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (auto* am = Context::current().find<actions::ActionManager>()) am->removeActionByTag(tag, this);
}

actions::Action* Node::getActionByTag(int tag) const {
    auto* am = Context::current().find<actions::ActionManager>();
    return am ? am->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    auto* am = Context::current().find<actions::ActionManager>();
    return am ? am->getNumberOfRunningActionsInTarget(this) : 0;
}

}  // namespace engine
