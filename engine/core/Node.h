// The scene-graph node: children ordered by local z and arrival, name tags, the
// transform, visibility, cascading colour and opacity, the running-state callbacks,
// and the node's share of the scheduler and the action manager.
// A node never draws its children itself: the renderer walks the tree through the
// public API (childrenInDrawOrder, getNodeToParentTransform, displayed colour).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine::render {
class Renderer;
}

namespace engine {

namespace actions {
class Action;
}
class Scene;

class Node : public Ref {
public:
    Node();
    ~Node() override;

    static RefPtr<Node> create();
    // Second-stage set-up of subclasses; false means the node is unusable.
    virtual bool init() { return true; }

    // ---- children -------------------------------------------------------------
    // Adds a child; a child that already has a parent is refused (logged).
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void addChild(Node* child, int localZOrder, int tag);
    // Removes a child; with cleanup its schedules, timers and actions (and those of
    // its whole subtree) end. Safe from inside the child's own callbacks.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    // The first direct child with this name, or null.
    Node* getChildByName(const std::string& name) const;
    // The same, cast to T; null when missing or of another type.
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    Node* getChildByTag(int tag) const;
    // Children in the order they are kept (draw order after sortAllChildren()).
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Children sorted for drawing: lower z first, equal z by arrival.
    void sortAllChildren();
    const std::vector<RefPtr<Node>>& childrenInDrawOrder() {
        sortAllChildren();
        return children_;
    }
    Node* getParent() const { return parent_; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Tie-breaker among siblings of equal z; later arrivals are drawn in front.
    uint64_t getOrderOfArrival() const { return arrival_; }

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // ---- geometry ---------------------------------------------------------------
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Anchor in fractions of the content size; the point of the content that sits
    // at the position and that scale and rotation turn around.
    void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // When ignored (layers, scenes, menus) the position places the local origin.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return size_; }

    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    void setScaleX(float s);
    void setScaleY(float s);
    // The uniform scale (the x scale when the two differ).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise positive. setRotation sets both rotation-skew angles.
    void setRotation(float degrees) {
        setRotationSkewX(degrees);
        setRotationSkewY(degrees);
    }
    float getRotation() const { return rotationX_; }
    // X turns the node's vertical axis, Y its horizontal axis.
    void setRotationSkewX(float degrees);
    void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }

    // Local content space ([0,w]x[0,h]) to the parent's space.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Axis-aligned bounds of the transformed content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- look -------------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    // What is drawn: own value times the parent's displayed value (when the parent
    // cascades, which every node does unless told otherwise).
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Draws this node's own content; worldTransform maps [0,w]x[0,h] to design points.
    virtual void draw(render::Renderer& renderer, const AffineTransform& worldTransform);

    // ---- running state ----------------------------------------------------------
    // Called (and propagated to children) when the node becomes part of the running
    // scene, when that scene's entry transition finished, when its exit transition
    // starts, and when it leaves. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // Ends this node's and its subtree's schedules, timers and actions.
    virtual void cleanup();

    // Pauses or resumes this node's updates, timers, actions and listeners.
    void pause();
    void resume();
    // True while the node takes no updates, actions or events: not running, paused
    // by pause(), or under a scene the director has pushed down.
    bool isPaused() const { return !running_ || pausedByUser_ || suspended_; }

    // Suspends the whole subtree (pushScene) or lifts that; pause() stays apart.
    void setSuspendedRecursive(bool suspended);

    // ---- scheduling ---------------------------------------------------------------
    // Calls update(dt) every frame at this priority (lower first).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Runs fn once after `delay` seconds under `key`; a key already pending is
    // rescheduled. isScheduled(key) is true until it has fired or is unscheduled.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // ---- actions ----------------------------------------------------------------
    // Starts an action on this node; it takes its first step on the next frame.
    actions::Action* runAction(RefPtr<actions::Action> action);
    void stopAllActions();
    void stopAction(actions::Action* action);
    void stopActionByTag(int tag);
    actions::Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

protected:
    // A subclass that wants to hear about a new child (menus) overrides this.
    virtual void onChildAdded(Node*) {}

private:
    void insertChild(Node* child, int z);
    void pausedStateChanged(bool wasPaused);
    void markTransformDirty() { transformDirty_ = true; }

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenDirty_ = false;
    int localZ_ = 0;
    uint64_t arrival_ = 0;
    uint64_t nextArrival_ = 1;
    std::string name_;
    int tag_ = -1;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationX_ = 0, rotationY_ = 0;
    bool ignoreAnchor_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = true, cascadeColor_ = true;

    bool running_ = false;
    bool transitionFinished_ = false;
    bool pausedByUser_ = false;
    bool suspended_ = false;
    bool everScheduled_ = false;
};

}  // namespace engine
