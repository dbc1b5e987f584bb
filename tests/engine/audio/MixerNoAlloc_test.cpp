// The device thread must never wait on the allocator: pulling (music streaming
// and looping, effects starting, ending and wrapping, volume ramps, the limiter)
// makes no allocation. This executable counts every operator new while a pull runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "MixerTestKit.h"

namespace {
thread_local bool g_counting = false;
std::atomic<int> g_allocations{0};
}  // namespace

// Kept out of line: inlined, GCC pairs the malloc inside with the free of the
// replaced delete and warns of a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace mixertest;

TEST(MixerNoAlloc, PullNeverAllocates) {
    Fixture f;
    f.mixer.playMusic("loop44k_mono.ogg", true);  // resampled, and wraps within the pulls
    for (int i = 0; i < 6; ++i)
        f.mixer.playEffect(i % 2 ? "tone48k_mono.ogg" : "tone44k_stereo.ogg", i % 3 == 0, 0.7f + 0.2f * float(i), 0.0f,
                           1.0f);
    std::vector<float> buffer(2 * 1024);
    for (int round = 0; round < 150; ++round) {  // over three seconds: loops wrap, one-shots end
        if (round == 40) f.mixer.setMusicVolume(0.3f);
        if (round == 80) f.mixer.pauseAllEffects();
        if (round == 90) f.mixer.resumeAllEffects();
        g_counting = true;
        f.mixer.pull(buffer.data(), 1024);
        g_counting = false;
    }
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
