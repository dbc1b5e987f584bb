/*
 * Keeps two live lists, per-frame updates sorted by priority and one-shot timers, and runs both
 * once per frame. While inUpdate_ is set, the live lists neither grow nor shrink: new entries go
 * to the pending lists and removals only set a dead flag. Once the frame's callbacks are done,
 * compact() drops the dead entries and mergePending() moves the new ones in. Outside a frame both
 * kinds of change take effect at once.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/TimeTolerance.h"

namespace engine {

Scheduler::Scheduler(Context&) {}
Scheduler::~Scheduler() = default;

// Replaces the target's update, so a target has at most one live entry. The new one takes a fresh
// seq and thus runs behind others of equal priority.
void Scheduler::scheduleUpdate(const void* target, int priority, Callback fn, bool paused) {
    unscheduleUpdate(target);
    // A target paused earlier stays paused for schedules made later, even if the caller passes
    // false.
    paused = paused || isTargetPaused(target);
    Update u{target, priority, seq_++, std::move(fn), paused, false};
    if (inUpdate_) {
        pendingUpdates_.push_back(std::move(u));
        return;
    }
    // Keeps the list sorted on insertion: with (priority 0, seq 3) and (5, 1) present, a new (0,
    // 7) lands between them.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update& a, const Update& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.seq < b.seq;
    });
    updates_.insert(at, std::move(u));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) {
            if (u.target == target && !u.dead) u.dead = true;
        }
    }
    if (!inUpdate_) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const Update& u : *list) {
            if (u.target == target && !u.dead) return true;
        }
    }
    return false;
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, float delay, Callback fn, bool paused) {
    unschedule(target, key);
    paused = paused || isTargetPaused(target);
    // A delay of 0 is met by the first step, since any dt from 0 up reaches it.
    if (!(delay > 0)) delay = 0;  // negative or NaN: due on the next frame
    Timer t{target, key, static_cast<double>(delay), 0.0, std::move(fn), paused, false};
    if (inUpdate_) pendingTimers_.push_back(std::move(t));
    else timers_.push_back(std::move(t));
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const Timer& t : *list) {
            if (t.target == target && !t.dead && t.key == key) return true;
        }
    }
    return false;
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.target == target && t.key == key) t.dead = true;
        }
    }
    if (!inUpdate_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list)
            if (u.target == target) u.dead = true;
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list)
            if (t.target == target) t.dead = true;
    }
    // Targets are known only by address, so a leftover pause would also hold a later object
    // created at the same address.
    paused_.erase(target);
    if (!inUpdate_) compact();
}

void Scheduler::pauseTarget(const void* target) {
    // Remembered apart from the entries' flags, for schedules that don't exist yet.
    paused_.insert(target);
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list)
            if (u.target == target) u.paused = true;
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list)
            if (t.target == target) t.paused = true;
    }
}

// Also lifts a pause that was passed in when scheduling, which paused_ doesn't record.
void Scheduler::resumeTarget(const void* target) {
    paused_.erase(target);
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list)
            if (u.target == target) u.paused = false;
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list)
            if (t.target == target) t.paused = false;
    }
}

void Scheduler::update(float dt) {
    // A nested call (from inside an update) would re-run this frame; refuse it.
    if (inUpdate_) return;
    inUpdate_ = true;
    ++frames_;
    // Indices, not iterators: callbacks may append to the pending lists only, but
    // they may mark entries dead, which we honour as we go.
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].dead || updates_[i].paused) continue;
        // Copy: the callback may unschedule itself, which must not destroy the
        // function object while it runs.
        Callback fn = updates_[i].fn;
        fn(dt);
    }
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& t = timers_[i];
        if (t.dead || t.paused) continue;
        // Paused timers were skipped above, so they gain no time. With a delay of 0.3 and dt of
        // 1/60, elapsed is about 0.283 after 17 frames and the timer fires on the 18th.
        t.elapsed += dt;
        if (!timeReached(t.elapsed, t.delay)) continue;
        // Not pending any more while it runs, so it can schedule itself again.
        t.dead = true;
        Callback fn = std::move(t.fn);
        float waited = static_cast<float>(t.elapsed);
        fn(waited);
    }
    inUpdate_ = false;
    compact();
    mergePending();
}

void Scheduler::mergePending() {
    std::vector<Update> updates = std::move(pendingUpdates_);
    pendingUpdates_.clear();
    for (Update& u : updates) {
        // compact() has just purged this list, but callbacks destroyed there may have marked
        // further entries dead.
        if (u.dead) continue;
        auto at = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update& a, const Update& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.seq < b.seq;
        });
        updates_.insert(at, std::move(u));
    }
    // Timers are appended unsorted: those due in the same frame fire in the order they were
    // scheduled, not by delay.
    std::vector<Timer> timers = std::move(pendingTimers_);
    pendingTimers_.clear();
    for (Timer& t : timers) {
        if (!t.dead) timers_.push_back(std::move(t));
    }
}

void Scheduler::compact() {
    // Move the dead callbacks out first: destroying a callback may release the last
    // reference to a node whose destructor calls back into this scheduler.
    std::vector<Callback> graveyard;
    auto deadUpdate = [&](Update& u) {
        if (u.dead) graveyard.push_back(std::move(u.fn));
        return u.dead;
    };
    auto deadTimer = [&](Timer& t) {
        if (t.dead) graveyard.push_back(std::move(t.fn));
        return t.dead;
    };
    std::erase_if(updates_, deadUpdate);
    std::erase_if(pendingUpdates_, deadUpdate);
    std::erase_if(timers_, deadTimer);
    std::erase_if(pendingTimers_, deadTimer);
    bool saved = inUpdate_;
    inUpdate_ = true;  // re-entrant unschedules only mark while we clear
    // The lists are already consistent here. Schedules made by a destructor land in the pending
    // lists, and entries it marks dead stay until the next compact().
    graveyard.clear();
    inUpdate_ = saved;
}

}  // namespace engine
