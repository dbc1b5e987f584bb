// The soak: thousands of random plays, results and roulette turns through the
// headless runner in one session. After every save (a result left, a roulette
// result applied) the saved profile must hold its limits; the run must end
// cleanly; and the heap after the last play must be within 10 % of the heap after
// the hundredth (no growth per play). The sanitizer version is the same test in
// a sanitizer build, where ASan and UBSan fail it on any error or leak:
//
//   cmake -S . -B build-asan -DFUWARIKA_SANITIZE=ON && cmake --build build-asan -j 8 --target e2e_soak_test
//   FUWARIKA_SOAK_PLAYS=10000 build-asan/tests/e2e_soak_test
//
// FUWARIKA_SOAK_PLAYS sets the number of plays (default 2000; the two shorter
// sessions get a tenth each), FUWARIKA_SOAK_SEED the script's and the game's seed.
// A session that stops early leaves its script beside the profile, to be replayed
// with fuwarika-headless (--seed, --no-draw, --host canUnityAdsShow=...).
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Runner.h"
#include "SoakScript.h"
#include "support/Paths.h"
#include "support/StoreFile.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#ifdef SOAK_ASAN
// From the sanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Bytes the program holds on the heap now.
size_t heapInUse() {
#ifdef SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

struct Limit {
    const char* key;
    long lo, hi;
};
const Limit kLimits[] = {
    {"LEVEL", 1, 9999},           {"EXP", 0, 99},          {"MONEY", 0, 999999999},     {"TOTAL_MONEY", 0, 999999999},
    {"MAX_REWARD", 0, 999999999}, {"SUGAR", 0, 999999999}, {"FRAGRANCE", 0, 999999999}, {"COLOR", 0, 999999999},
    {"SIZE", 0, 999999999},
};

struct Watch {
    long plays = 0, saves = 0, rouletteSaves = 0, failedSaves = 0, broken = 0;
    long menuArrivals = 0;
    size_t heapAt100 = 0, heapAtLast = 0;
    long target = 0;
    std::string running, firstBreak;
    headless::Json last;  // the last saved values

    void on(const headless::Json& e) {
        const std::string type = e.value("type", "");
        if (type == "scene") {
            const std::string what = e.value("event", ""), scene = e.value("scene", "");
            if (what == "enter" && scene == "GameScene") ++plays;
            if (what == "entered") running = scene;
            // Measured at the menu after a play, the same point of the cycle each time.
            if (what == "entered" && scene == "MainMenuScene" && plays > 0) {
                if (plays == 100 && heapAt100 == 0) heapAt100 = heapInUse();
                if (plays == target) heapAtLast = heapInUse();
            }
        } else if (type == "store" && e.value("op", "") == "flush") {
            ++saves;
            if (running == "MatingScene") ++rouletteSaves;
            if (!e.value("ok", false)) ++failedSaves;
            const headless::Json& values = e["values"];
            last = values;
            for (const Limit& l : kLimits) {
                const long v = values.contains(l.key) ? values[l.key].get<long>() : -1;
                if (v < l.lo || v > l.hi) {
                    if (broken++ == 0)
                        firstBreak = std::string(l.key) + " = " + std::to_string(v) + " at frame " +
                                     std::to_string(e.value("frame", 0L));
                }
            }
        }
    }
};

// One session of `plays` plays: mostly endless, every tenth normal, a roulette
// visit every fifth.
std::string session(unsigned seed, long plays, bool helpsSeen) {
    soak::ScriptMaker maker(seed, helpsSeen);
    maker.start();
    for (long i = 1; i <= plays; ++i) {
        maker.play(i % 10 != 3);
        if (i % 5 == 0) maker.roulette();
    }
    return maker.text() + "wait 10\n";
}

// A profile a hair below every ceiling, with the help pictures seen.
void writeNearCeilings(const std::string& dir) {
    engine::storage::StoreValues values{{"LEVEL", 9998}, {"EXP", 90}};
    for (const char* key : {"MONEY", "TOTAL_MONEY", "MAX_REWARD", "SUGAR", "FRAGRANCE", "COLOR", "SIZE"})
        values[key] = 999999000;
    for (int i = 0; i < 4; ++i) values["HELP_" + std::to_string(i)] = true;
    ASSERT_TRUE(testsupport::writeStoreFile(dir, values));
}

}  // namespace

TEST(Soak, RandomPlaysKeepTheProfileInItsLimitsAndTheHeapFlat) {
    const long plays = envNumber("FUWARIKA_SOAK_PLAYS", 2000);
    const unsigned seed = unsigned(envNumber("FUWARIKA_SOAK_SEED", 20261223));
    ASSERT_GE(plays, 100) << "the heap check compares with the hundredth play";

    struct Run {
        const char* name;
        long plays;
        bool video;
        std::string data;
        bool helpsSeen;
    };
    // The long run with the video on offer (taken or declined at random), a
    // shorter one on the same profile where the host has no video to show, and
    // one that starts a hair below every ceiling.
    const std::string fresh = testsupport::makeTempDir("soak"), full = testsupport::makeTempDir("soak-full");
    writeNearCeilings(full);
    const Run runs[] = {{"video available", plays, true, fresh, false},
                        {"no video", plays / 10, false, fresh, true},
                        {"near the ceilings", plays / 10, true, full, true}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Watch watch;
        watch.target = r.plays;
        headless::RunnerOptions o;
        o.resources = testsupport::resourcesDir();
        o.dataDir = r.data;
        o.seed = seed;
        o.draw = false;
        o.keepLog = false;         // the log of a long run is read as it goes, not kept
        o.budget.frames = 1L << 40;  // far longer than any session
        o.host["canUnityAdsShow"] = r.video;
        o.script = session(seed + unsigned(&r - runs), r.plays, r.helpsSeen);
        o.onEvent = [&watch](const headless::Json& e) { watch.on(e); };
        headless::Runner runner(o);
        const headless::RunResult result = runner.run();
        if (result.exitCode != 0) {
            // Kept for the command line: fuwarika-headless --script FILE --seed SEED --no-draw
            std::ofstream(r.data + "/soak-script.txt") << o.script;
        }
        ASSERT_EQ(result.exitCode, 0) << result.error << " (script in " << r.data << "/soak-script.txt, seed " << seed
                                      << ")";

        EXPECT_EQ(watch.plays, r.plays);
        EXPECT_EQ(watch.broken, 0) << "first out of its limits: " << watch.firstBreak;
        EXPECT_EQ(watch.failedSaves, 0);
        EXPECT_GE(watch.saves, r.plays) << "every result saves";
        EXPECT_GT(watch.rouletteSaves, 0) << "some roulette turns were paid for";
        std::printf(
            "soak %s: %ld plays, %ld saves (%ld from the roulette), %ld frames, heap %zu after play 100, "
            "%zu after the last; saved at the end: %s\n",
            r.name, watch.plays, watch.saves, watch.rouletteSaves, result.frames, watch.heapAt100, watch.heapAtLast,
            watch.last.dump().c_str());
        if (r.plays >= 100) {
            ASSERT_GT(watch.heapAt100, 0u);
            ASSERT_GT(watch.heapAtLast, 0u);
            EXPECT_LE(double(watch.heapAtLast), 1.10 * double(watch.heapAt100));
            EXPECT_GE(double(watch.heapAtLast), 0.90 * double(watch.heapAt100));
        }
    }
}
