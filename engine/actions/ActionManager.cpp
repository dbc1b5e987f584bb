/*
 * Keeps one entry per target in a vector, which sets the stepping order, and a map from target to
 * entry for lookup. Removing an action only marks its slot dead and stops it; compact() later
 * erases dead slots and empty entries. While inUpdate_ is set that erasure waits, so the indices
 * update() walks with stay valid when an action removes itself or others.
 */
#include "engine/actions/ActionManager.h"

#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

namespace engine::actions {

ActionManager::ActionManager(Context& ctx) : ctx_(ctx) {
    ctx.get<Scheduler>().scheduleUpdate(this, Scheduler::kActionManagerPriority, [this](float dt) { update(dt); });
}

ActionManager::~ActionManager() {
    // Uses find() and a null check because the scheduler may already be gone from the context.
    if (Scheduler* s = ctx_.find<Scheduler>()) s->unscheduleAllForTarget(this);
    // Release the targets only after the tables are empty: a target's destructor
    // may ask us about itself.
    std::vector<std::unique_ptr<Entry>> entries = std::move(entries_);
    entries_.clear();
    byTarget_.clear();
    for (auto& e : entries) {
        for (Slot& s : e->slots)
            if (s.alive && s.action) s.action->stop();
    }
    entries.clear();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        // Entries are held by pointer, so the addresses in byTarget_ survive growth of the vector.
        // `paused` counts only here: a target that already has an entry keeps its current state.
        entries_.push_back(std::make_unique<Entry>(Entry{RefPtr<Node>(target), {}, paused}));
        e = entries_.back().get();
        byTarget_[target] = e;
    }
    e->slots.push_back({action, true});
    action->startWithTarget(target);
}

// Clearing `alive` before stop() keeps a nested removal from stopping the action twice. stop() may
// also add actions and move the slots, so `slot` isn't touched after it.
void ActionManager::kill(Slot& slot) {
    if (!slot.alive) return;
    slot.alive = false;
    RefPtr<Action> hold = slot.action;
    hold->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : entries_) {
        for (Slot& s : e->slots) {
            if (s.alive && s.action.get() == action) {
                kill(s);
                if (!inUpdate_) compact();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Entry* e = find(target)) {
        for (Slot& s : e->slots) {
            if (s.alive && s.action->getTag() == tag) {
                kill(s);
                break;
            }
        }
        if (!inUpdate_) compact();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Entry* e = find(target)) {
        // The size is read again each round, so an action added by a stop() here is killed too.
        for (size_t i = 0; i < e->slots.size(); ++i) kill(e->slots[i]);
        if (!inUpdate_) compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Entry* e = find(target)) {
        for (const Slot& s : e->slots) {
            if (s.alive && s.action->getTag() == tag) return s.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (Entry* e = find(target)) {
        for (const Slot& s : e->slots) n += s.alive ? 1 : 0;
    }
    return n;
}

// The flag lives in the entry, so pausing a target without actions leaves no trace.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    if (inUpdate_) return;
    inUpdate_ = true;
    const size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i].get();
        if (e->paused) continue;
        RefPtr<Node> holdTarget = e->target;  // lives until its actions have returned
        const size_t slotCount = e->slots.size();
        // With 3 slots at the start, a fourth added by the first action waits, as j stops at 2.
        // Checking `paused` each round lets an action halt the rest of its target's actions at
        // once.
        for (size_t j = 0; j < slotCount && !e->paused; ++j) {
            if (!e->slots[j].alive) continue;
            // A counted copy, because step() may grow the slot vector and move its elements.
            RefPtr<Action> action = e->slots[j].action;
            action->step(dt);
            // The step may have removed it (or everything) already.
            if (e->slots[j].alive && action->isDone()) kill(e->slots[j]);
        }
    }
    inUpdate_ = false;
    compact();
}

void ActionManager::compact() {
    std::vector<RefPtr<Action>> deadActions;
    std::vector<std::unique_ptr<Entry>> deadEntries;
    for (auto& e : entries_) {
        std::erase_if(e->slots, [&](Slot& s) {
            if (!s.alive) deadActions.push_back(std::move(s.action));
            return !s.alive;
        });
    }
    std::erase_if(entries_, [&](std::unique_ptr<Entry>& e) {
        if (!e->slots.empty()) return false;
        byTarget_.erase(e->target.get());
        deadEntries.push_back(std::move(e));
        return true;
    });
    // Now the tables are consistent; releasing may destroy nodes.
    bool saved = inUpdate_;
    // Destructors run below may call back in; with the flag set, their removals only mark slots,
    // which stay until a later compact().
    inUpdate_ = true;
    deadActions.clear();
    deadEntries.clear();
    inUpdate_ = saved;
}

}  // namespace engine::actions
