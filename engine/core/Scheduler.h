// The frame's clock work: per-frame updates of nodes and plain objects in priority
// order, and one-shot timers under a key. The action manager runs first (it holds
// the lowest priority). Schedules added during a frame start on the next frame;
// removing one (even the running one) during a frame is safe.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

class Scheduler : public Service {
public:
    using Callback = std::function<void(float)>;
    // Reserved for the action manager so that actions step before any update.
    static constexpr int kActionManagerPriority = INT_MIN;

    explicit Scheduler(Context& ctx);
    ~Scheduler() override;

    // Calls fn(dt) every frame; lower priorities first, equal ones in the order they
    // were scheduled. Scheduling a target again replaces its update.
    void scheduleUpdate(const void* target, int priority, Callback fn, bool paused = false);
    // The same for any object with an update(float).
    template <class T>
    void scheduleObjectUpdate(T* object, int priority, bool paused = false) {
        scheduleUpdate(
            object, priority, [object](float dt) { object->update(dt); }, paused);
    }
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Runs fn once when `delay` seconds of frames have passed (counting from the
    // first frame after this call); the key stays pending until then. A pending key
    // is replaced. fn receives the time it waited.
    void scheduleOnce(const void* target, const std::string& key, float delay, Callback fn, bool paused = false);
    bool isScheduled(const void* target, const std::string& key) const;
    void unschedule(const void* target, const std::string& key);

    // Everything of a target: its update and timers.
    void unscheduleAllForTarget(const void* target);
    // A paused target's update and timers hold still (timers keep their progress).
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

    // One frame: updates in order, then the due timers.
    void update(float dt);
    // Frames run so far.
    uint64_t frameCount() const { return frames_; }

private:
    struct Update {
        const void* target;
        int priority;
        uint64_t seq;
        Callback fn;
        bool paused;
        bool dead;
    };
    struct Timer {
        const void* target;
        std::string key;
        double delay;
        double elapsed;
        Callback fn;
        bool paused;
        bool dead;
    };
    void mergePending();
    void compact();

    std::vector<Update> updates_;
    std::vector<Update> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    std::unordered_set<const void*> paused_;
    uint64_t seq_ = 0;
    uint64_t frames_ = 0;
    bool inUpdate_ = false;
};

}  // namespace engine
