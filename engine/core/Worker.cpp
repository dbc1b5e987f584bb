#include "engine/core/Worker.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/Log.h"

namespace engine {

// ---- a job ---------------------------------------------------------------

bool Job::done() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

bool Job::claim() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Queued) return false;
    state_ = State::Running;
    return true;
}

void Job::complete() {
    {
        std::lock_guard lock(mutex_);
        state_ = State::Done;
    }
    changed_.notify_all();
}

void Job::finish() {
    if (claim()) {
        run();
        complete();
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ == State::Done; });
}

// ---- the worker ------------------------------------------------------------

bool Worker::enabledByDefault() {
#if FUWARIKA_HAS_WORKERS
    const char* setting = std::getenv("FUWARIKA_WORKERS");
    return !setting || (std::strcmp(setting, "0") != 0 && std::strcmp(setting, "off") != 0);
#else
    return false;
#endif
}

Worker::Worker(Context&) : enabled_(enabledByDefault()) {}

Worker::~Worker() {
    setEnabled(false);
    for (Write& w : writes_) settle(w);
}

void Worker::setEnabled(bool on) {
#if FUWARIKA_HAS_WORKERS
    if (on) {
        enabled_ = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Jobs left in the queue are still queued: whoever takes them runs them.
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
#else
    (void)on;
#endif
    enabled_ = false;
}

void Worker::wakeLocked() {
#if FUWARIKA_HAS_WORKERS
    if (inFrame_ || queue_.empty()) return;
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    wake_.notify_one();
#endif
}

// At the frame thread's own priority: one below it would be starved by anything
// else on the machine just when the frame waits for it, and the frame thread,
// asleep most of each frame, takes the core back as soon as it wakes.
void Worker::loop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        if (job->claim()) {
            job->run();
            job->complete();
        }
    }
}

std::vector<std::string> Worker::misses() const {
    std::lock_guard lock(mutex_);
    return misses_;
}

// ---- files written in the background ----------------------------------------

void Worker::writeFile(const std::string& path, std::function<std::string()> write) {
    // After the path's previous write, whoever runs which: the last one asked for
    // is the file that stays.
    std::shared_ptr<Job> before;
    for (const Write& w : writes_)
        if (w.path == path) before = w.job;
    auto job = std::make_shared<Task<std::string>>([before, write = std::move(write)] {
        if (before) before->finish();
        return write();
    });
    writes_.push_back({path, job, frame_ + kWriteSettleFrames});
    if (!enabled_) {
        // Written here and now; a failure is still reported when it settles, in the
        // same frame as with the worker on.
        job->finish();
        return;
    }
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
    wakeLocked();
}

bool Worker::fileReady(const std::string& path) const {
    for (const Write& w : writes_)
        if (w.path == path && !w.job->done()) return false;
    return true;
}

void Worker::settle(Write& write) {
    const std::string& failure = write.job->get();
    if (!failure.empty()) log::error("files", "cannot save " + write.path + ": " + failure);
}

void Worker::awaitFile(const std::string& path) {
    std::erase_if(writes_, [&](Write& w) {
        if (w.path != path) return false;
        settle(w);
        return true;
    });
}

void Worker::frameEnded() {
    inFrame_ = false;
    std::lock_guard lock(mutex_);
    wakeLocked();
}

void Worker::frameStarted() {
    inFrame_ = true;
    ++frame_;
    std::erase_if(writes_, [&](Write& w) {
        if (w.settleFrame > frame_) return false;
        settle(w);
        return true;
    });
}

}  // namespace engine
