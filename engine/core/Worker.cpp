#include "engine/core/Worker.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/platform/Log.h"

namespace engine {

namespace {

// Below the frame's threads: a frame drawn on two cores finds one of them decoding
// (a fade's next scene), and at the same priority the scheduler lets the decode
// run on for its slice, milliseconds, before the frame's second thread gets the
// core. Lower, it gives the core up as soon as a frame's thread wakes. Not so low
// that other programs starve it: nice 10 still has a tenth of a busy core, and
// when the frame waits for a file its own core is free.
void lowerThisThreadsPriority() {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace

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

bool Job::queued() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Queued;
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
    awaitWrites();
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
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    // A write the thread had not reached is made here, in order: one that settles
    // when done would otherwise wait for somebody to ask.
    for (Write& w : writes_) w.job->finish();
#else
    (void)on;
#endif
    enabled_ = false;
}

void Worker::wakeLocked() {
#if FUWARIKA_HAS_WORKERS
    if (!enabled_ || inFrame_ || queue_.empty()) return;  // off: runAhead's queue, if anyone's
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    wake_.notify_one();
#endif
}

void Worker::loop() {
    lowerThisThreadsPriority();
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

bool Worker::runAhead() {
    std::shared_ptr<Job> job;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return false;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // One piece of a job in pieces, which stays first for the next call. Only
        // with no thread, which could begin the job meanwhile.
        if (job->ahead_ && !enabled_ && job->queued()) {
            if (!job->ahead_()) job->ahead_ = nullptr;
            std::lock_guard lock(mutex_);
            queue_.push_front(std::move(job));
            return true;
        }
        if (job->claim()) break;
    }
    job->run();
    job->complete();
    return true;
}

std::vector<std::string> Worker::misses() const {
    std::lock_guard lock(mutex_);
    return misses_;
}

// ---- files written in the background ----------------------------------------

std::shared_ptr<Job> Worker::lastWrite(const std::string& key) const {
    // Whoever runs which, the last write asked for is the one whose files stay.
    std::shared_ptr<Job> last;
    for (const Write& w : writes_)
        if (w.key == key) last = w.job;
    return last;
}

void Worker::begin(Write write) {
    write.settleFrame = frame_ + kWriteSettleFrames;
    std::shared_ptr<Job> job = write.job;
    const Settle when = write.when;
    writes_.push_back(std::move(write));
    // Off, a write that settles after frames (a screenshot) waits for runAhead
    // when files are read ahead between frames; the others are made at once.
    if (!enabled_ && !(aheadBetweenFrames_ && when == Settle::AfterFrames)) {
        // Written here and now; the result is still settled in the same frame as
        // with the worker on.
        job->finish();
        return;
    }
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    wakeLocked();
}

void Worker::writeFile(const std::string& path, std::function<std::string()> write, std::function<bool()> ahead) {
    if (skipFileWrites_) {
        write = [] { return std::string(); };
        ahead = nullptr;
    }
    writeFiles<std::string>(
        path, std::move(write),
        [path](std::string& failure) {
            if (!failure.empty()) log::error("files", "cannot save " + path + ": " + failure);
        },
        Settle::AfterFrames, std::move(ahead));
}

bool Worker::fileReady(const std::string& key) const {
    for (const Write& w : writes_)
        if (w.key == key && !w.job->done()) return false;
    return true;
}

// The due writes leave the list before any is settled: what a result causes may
// begin new writes.
void Worker::settleWhere(const std::function<bool(const Write&)>& due) {
    std::vector<Write> now, later;
    for (Write& w : writes_) (due(w) ? now : later).push_back(std::move(w));
    writes_ = std::move(later);
    for (Write& w : now) w.settle();
}

void Worker::awaitFile(const std::string& key) {
    settleWhere([&](const Write& w) { return w.key == key; });
}

void Worker::awaitWrites() {
    settleWhere([](const Write&) { return true; });
}

void Worker::frameEnded() {
    inFrame_ = false;
    std::lock_guard lock(mutex_);
    wakeLocked();
}

void Worker::frameStarted() {
    inFrame_ = true;
    ++frame_;
    settleWhere(
        [&](const Write& w) { return w.when == Settle::AfterFrames ? w.settleFrame <= frame_ : w.job->done(); });
}

}  // namespace engine
