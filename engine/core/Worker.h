// Work off the frame thread, for files only: reading and decoding them ahead of
// need (images, sounds), drawing the screenshot from the quads the frame thread
// gathered and encoding it, and the file calls of the store's saves on the bytes
// it hands over. A job is a plain function of what it was given; it never touches
// the scene graph, the dispatcher, the store or the context. The frame thread
// takes a job's result at the point where the game asks for the file: at once
// when it is done, waiting while it runs, and running it itself when no worker has
// started it. So the same things happen in the same order on the frame thread with
// the workers on or off, only sooner.
//
// One background thread. Off (no thread, jobs are not even made ahead: every file is read
// where it is asked for, as if there were no worker) with FUWARIKA_WORKERS=0 in the
// environment, setEnabled(false), or in a build without threads (FUWARIKA_WORKERS
// off in CMake; the web build without pthreads). Off, a front end whose frames
// leave time may still have files read ahead between its frames, on its own thread
// (setAheadBetweenFrames, runAhead: the web page, which has no other thread).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Config.h"  // FUWARIKA_HAS_WORKERS
#include "engine/core/Context.h"

#if FUWARIKA_HAS_WORKERS
#include <thread>
#endif

namespace engine {

// One piece of work: queued, running (on a worker or where it was taken), done.
class Job {
public:
    virtual ~Job() = default;
    bool done() const;
    // Runs it here unless someone has started it, then waits until it is done.
    void finish();

protected:
    virtual void run() = 0;

private:
    friend class Worker;
    bool claim();  // queued -> running; false when someone else has it
    bool queued() const;
    void complete();

    // Work that may be done ahead of run() in pieces, one a call, on the frame
    // thread between frames while nobody has begun the job; true while pieces are
    // left. run() does whatever they have not (see Worker::runAhead).
    std::function<bool()> ahead_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    enum class State { Queued, Running, Done } state_ = State::Queued;
};

// A job with a result. The taker moves the result out: the task itself may end on
// the worker's thread.
template <class T>
class Task : public Job {
public:
    explicit Task(std::function<T()> work) : work_(std::move(work)) {}
    // The result; finishes the job first. What the work threw is thrown here.
    T& get() {
        finish();
        if (failure_) std::rethrow_exception(failure_);
        return *result_;
    }

private:
    void run() override {
        try {
            result_.emplace(work_());
        } catch (...) {
            failure_ = std::current_exception();
        }
        work_ = nullptr;
    }
    std::function<T()> work_;
    std::optional<T> result_;
    std::exception_ptr failure_;
};

class Worker : public Service {
public:
    // How many frames a file write of Settle::AfterFrames may take before the frame
    // thread settles it (waits if need be and reports a failure): a fixed number, so
    // a failure is reported in the same frame however fast the machine is.
    static constexpr uint64_t kWriteSettleFrames = 30;

    explicit Worker(Context& context);
    // A job running now finishes and pending writes are completed; prefetched
    // results nobody took are dropped.
    ~Worker() override;

    // On unless the build has no threads or the environment says FUWARIKA_WORKERS=0.
    static bool enabledByDefault();
    bool enabled() const { return enabled_; }
    // Off finishes what is queued first (on this thread, in order), then runs no more.
    void setEnabled(bool on);

    // Files ahead of need, each under a key naming its kind and full path, taken in
    // the order asked for; `next` puts it ahead of the others (the pictures of a file
    // being read now). Callable from any thread: a job asks for the files its file
    // names. Nothing when off or when the key is there already.
    template <class T>
    void prefetch(const std::string& key, std::function<T()> work, bool next = false) {
        if (!enabled_ && !aheadBetweenFrames_) return;
        auto task = std::make_shared<Task<T>>(std::move(work));
        std::lock_guard lock(mutex_);
        if (stopping_ || prefetched_.count(key)) return;
        prefetched_[key] = task;
        if (next) queue_.push_front(task);
        else queue_.push_back(task);
        wakeLocked();
    }
    // The job prefetched under key, handed over once; null when there is none (a
    // miss, remembered for misses()). The frame thread's side.
    template <class T>
    std::shared_ptr<Task<T>> take(const std::string& key) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(mutex_);
            auto it = prefetched_.find(key);
            if (it == prefetched_.end()) {
                if (enabled_ && missed_.insert(key).second) misses_.push_back(key);
                return nullptr;
            }
            job = std::move(it->second);
            prefetched_.erase(it);
        }
        return std::dynamic_pointer_cast<Task<T>>(job);
    }
    // Off, files asked for ahead are still queued, and runAhead() runs the first one
    // here and now (a job whose taker began it already is passed over): the front
    // end calls it between frames, one job at a time, so that a scene's files are
    // read over the frames before it (a fade, a help picture) rather than all in
    // the frame that builds it. So is a write that settles after frames (the
    // screenshot's drawing and encoding, after the frame that took it); a save's
    // writes are made at once as when off. A write with pieces ahead (the
    // screenshot's bands) takes one call a piece, then one for the write itself.
    void setAheadBetweenFrames(bool on) { aheadBetweenFrames_ = on; }
    // Whether a job ran; false when none was queued.
    bool runAhead();

    // Keys taken without a prefetch while on, once each, in order (what a scene's
    // file list forgot).
    std::vector<std::string> misses() const;

    // When a write's result is taken on the frame thread (it settles).
    enum class Settle {
        // At the start of the kWriteSettleFrames-th frame after it began, waiting if
        // need be: what a result causes comes in the same frame on any machine, on or
        // off (the screenshot's JPEG).
        AfterFrames,
        // At the start of the first frame that finds it done; never waited for there
        // (a save: its files are for the next start, and the frame must not wait on
        // the disk). Whoever needs a fixed point awaits it.
        WhenDone,
    };
    // Files written in the background under one key (a file's path, or the main
    // file of a set written together): `write` runs after the key's earlier writes,
    // on the worker (here and now when off); `settled` takes its result on the frame
    // thread when the write settles, as `when` says, or sooner for whoever awaits it.
    // Until then, readers of the files must awaitFile. `ahead`, when given, does a
    // piece of the write's work a call, true while pieces are left, and `write`
    // what they left: runAhead calls it between frames, one piece at a time, where
    // no thread writes (off); a thread, or whoever awaits the write, just writes.
    // The job is returned to show when it is done.
    template <class T>
    std::shared_ptr<Task<T>> writeFiles(const std::string& key, std::function<T()> write,
                                        std::function<void(T&)> settled, Settle when = Settle::AfterFrames,
                                        std::function<bool()> ahead = nullptr) {
        auto job = std::make_shared<Task<T>>([before = lastWrite(key), write = std::move(write)] {
            if (before) before->finish();
            return write();
        });
        job->ahead_ = std::move(ahead);
        begin({key, job, [job, settled = std::move(settled)] { settled(job->get()); }, when, 0});
        return job;
    }
    // One file, whose write answers its failure (empty when the file is whole); a
    // failure is logged when it settles. `ahead` as for writeFiles.
    void writeFile(const std::string& path, std::function<std::string()> write, std::function<bool()> ahead = nullptr);
    // With skipped on, writeFile's jobs (the pictures the game saves: the play's
    // screenshot, drawn and encoded) are dropped as if written, and no file is
    // made: for a process that replays games for their figures alone (the server).
    void setFileWritesSkipped(bool skipped) { skipFileWrites_ = skipped; }
    // Whether every write of key is done (nothing to wait for).
    bool fileReady(const std::string& key) const;
    // Waits for the writes of key and settles them.
    void awaitFile(const std::string& key);
    // Waits for every write and settles them (the app goes to the background, where
    // a phone may end it at any moment).
    void awaitWrites();
    // Called by the director around each frame. At the start: settles the writes
    // that are due (Settle). Work asked for during a frame starts at
    // its end, so that on a single core it fills the time after the frame instead
    // of taking the core from the frame that asked.
    void frameStarted();
    void frameEnded();

private:
    struct Write {
        std::string key;
        std::shared_ptr<Job> job;
        std::function<void()> settle;
        Settle when;
        uint64_t settleFrame;
    };
    std::shared_ptr<Job> lastWrite(const std::string& key) const;
    void begin(Write write);
    void settleWhere(const std::function<bool(const Write&)>& due);
    void wakeLocked();  // starts the thread on the queue, unless a frame runs
    void loop();

    std::atomic<bool> enabled_;
    std::atomic<bool> aheadBetweenFrames_{false};
    bool skipFileWrites_ = false;
    uint64_t frame_ = 0;
    std::vector<Write> writes_;  // frame thread only

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::map<std::string, std::shared_ptr<Job>> prefetched_;
    std::vector<std::string> misses_;
    std::set<std::string> missed_;
    bool stopping_ = false;
    std::atomic<bool> inFrame_{false};
#if FUWARIKA_HAS_WORKERS
    std::thread thread_;
#endif
};

}  // namespace engine
