// A second thread that draws a frame's bands beside the frame thread. Drawing is
// nine tenths of a frame and a frame's bands are independent (each pixel meets the
// same steps in the same order whoever draws its band), so two cores draw a frame
// in little more than half the time, with the same pixels. The frame thread draws
// too and never waits for the helper to wake: if it is late, the frame thread
// takes every band itself, and it waits at most for the one band the helper is on.
//
// The helper sees only what a band's drawing sees (the gathered quads and the
// target's pixels), never the scene graph. Only where it pays: with threads, and
// with at least two cores this process may run on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/Config.h"  // FUWARIKA_HAS_WORKERS

namespace engine::render {

class BandHelper {
public:
    BandHelper();
    ~BandHelper();
    BandHelper(const BandHelper&) = delete;
    BandHelper& operator=(const BandHelper&) = delete;

    // Whether a helper can draw beside the frame thread here: a build with
    // threads and a process allowed at least two cores.
    static bool worthwhile();

    // Calls band(i) once for each i in [0, count), here and on the helper at once;
    // returns when every call has returned.
    void run(int count, const std::function<void(int)>& band);

private:
    void loop();
    void drawBands(const std::function<void(int)>& band, int count);

    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void(int)>* job_ = nullptr;  // the bands on offer, under mutex_
    int count_ = 0;
    bool stopping_ = false;
    std::atomic<int> next_{0};          // the next band nobody has taken
    std::atomic<bool> helping_{false};  // the helper is drawing job_'s bands
#if FUWARIKA_HAS_WORKERS
    std::thread thread_;
#endif
};

}  // namespace engine::render
