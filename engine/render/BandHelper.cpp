#include "engine/render/BandHelper.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine::render {

bool BandHelper::worthwhile() {
#if !FUWARIKA_HAS_WORKERS
    return false;
#elif defined(__linux__)
    // The cores this process may use, not the machine's (taskset, a phone's cores
    // kept for others).
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores) >= 2;
    return std::thread::hardware_concurrency() >= 2;
#else
    return std::thread::hardware_concurrency() >= 2;
#endif
}

BandHelper::BandHelper() {
#if FUWARIKA_HAS_WORKERS
    thread_ = std::thread([this] { loop(); });
#endif
}

BandHelper::~BandHelper() {
#if FUWARIKA_HAS_WORKERS
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
#endif
}

void BandHelper::drawBands(const std::function<void(int)>& band, int count) {
    for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count;) band(i);
}

void BandHelper::run(int count, const std::function<void(int)>& band) {
#if FUWARIKA_HAS_WORKERS
    {
        std::lock_guard lock(mutex_);
        next_.store(0, std::memory_order_relaxed);
        job_ = &band;
        count_ = count;
    }
    wake_.notify_one();
    drawBands(band, count);
    {
        // Every band is taken: a helper that has not come for them yet never will.
        std::lock_guard lock(mutex_);
        job_ = nullptr;
    }
    // The one it is drawing, if any: at most a band's time.
    while (helping_.load(std::memory_order_acquire)) std::this_thread::yield();
#else
    for (int i = 0; i < count; ++i) band(i);
#endif
}

void BandHelper::loop() {
    for (;;) {
        const std::function<void(int)>* job;
        int count;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || job_; });
            if (stopping_) return;
            job = job_;
            count = count_;
            job_ = nullptr;  // taken: once
            helping_.store(true, std::memory_order_relaxed);
        }
        drawBands(*job, count);
        helping_.store(false, std::memory_order_release);
    }
}

}  // namespace engine::render
