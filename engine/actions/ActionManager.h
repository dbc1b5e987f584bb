// Steps every running action once per frame, before any per-frame update (it is
// scheduled at the scheduler's lowest priority). Targets step in the order they got
// their first action, each target's actions in the order they were added. It holds
// each target while the target has actions, so an action that removes its own node
// finishes safely. Actions added during the pass start on the next frame.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Context.h"

namespace engine::actions {

class ActionManager : public Service {
public:
    explicit ActionManager(Context& ctx);
    ~ActionManager() override;

    // Starts `action` on `target` (startWithTarget runs now).
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // One frame's step of every action.
    void update(float dt);

private:
    struct Slot {
        RefPtr<Action> action;
        bool alive;
    };
    struct Entry {
        RefPtr<Node> target;
        std::vector<Slot> slots;
        bool paused;
    };
    Entry* find(const Node* target) const;
    void kill(Slot& slot);
    void compact();

    Context& ctx_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    bool inUpdate_ = false;
};

}  // namespace engine::actions
