// A child process saves profiles as fast as it can and is killed (SIGKILL) at random
// moments; after each kill the profile on disk must be one whole, recent save.
// FUWARIKA_STORE_KILLS sets the number of kills (300 by default; 10000 for a long
// run by hand), FUWARIKA_STORE_KILL_SEED the random moments.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "StoreFixtures.h"

using namespace storetest;
namespace fs = std::filesystem;

namespace {

long envOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// The child: continue from the profile on disk, saving as the game does (the file
// calls on the worker, the next save handed over while the one before is still
// being written), and acknowledge each save once it is written.
[[noreturn]] void saveForever(const std::string& dir, int ackFd) {
    Session s(dir);
    auto start = counterOf(s.store.values());
    if (!start) _exit(3);
    std::optional<engine::storage::KeyValueStore::Save> previous;
    for (int32_t n = *start + 1;; ++n) {
        put(s.store, profileFor(n));
        engine::storage::KeyValueStore::Save save = s.store.beginFlush();
        if (previous) {
            if (!previous->ok()) _exit(4);
            const int32_t written = n - 1;
            if (write(ackFd, &written, sizeof written) != sizeof written) _exit(5);
        }
        previous = save;
    }
}

void sleepMicros(long us) {
    timespec t{us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0) {}
}

// Time of one save on this disk, so the kills spread over several saves.
long microsPerSave(const std::string& dir) {
    Session s(dir);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        put(s.store, profileFor(i));
        s.store.flush();
    }
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    return std::max<long>(us / 20, 20);
}

}  // namespace

TEST(StoreKill, EveryLoadAfterAKillIsOneWholeRecentProfile) {
    const long kills = envOr("FUWARIKA_STORE_KILLS", 300);
    const unsigned seed = static_cast<unsigned>(envOr("FUWARIKA_STORE_KILL_SEED", std::random_device{}()));
    std::mt19937 rng(seed);
    const std::string dir = testsupport::makeTempDir("store-kill");
    const long perSave = microsPerSave(testsupport::makeTempDir("store-kill-timing"));
    // Up to ~6 saves after the child's start-up, which itself takes about a save.
    std::uniform_int_distribution<long> delay(0, 7 * perSave);

    ASSERT_TRUE(saveProfile(dir, 0));
    int32_t current = 0;  // what the last load found; the next child starts from it
    long same = 0, inFlight = 0, before = 0, acksTotal = 0;
    for (long round = 0; round < kills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saveForever(dir, fds[1]);
        }
        close(fds[1]);
        sleepMicros(delay(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped on its own, exit code " << WEXITSTATUS(status) << " (seed " << seed << ")";

        int32_t acked = current, n;
        while (read(fds[0], &n, sizeof n) == sizeof n) {
            ASSERT_EQ(n, acked + 1) << "acknowledgements are in order";
            acked = n;
            ++acksTotal;
        }
        close(fds[0]);

        LogCatcher log;
        auto loaded = counterOf(loadValues(dir));
        ASSERT_TRUE(loaded) << "round " << round << ": not one whole profile (seed " << seed << ")";
        // Two saves may be past the last acknowledged one: the one whose
        // acknowledgement was on its way, and the one handed over after it.
        ASSERT_TRUE(*loaded >= acked - 1 && *loaded <= acked + 2)
            << "round " << round << ": loaded " << *loaded << ", last acknowledged " << acked << " (seed " << seed
            << ")";
        ASSERT_TRUE(log.errors.empty()) << log.all();
        (*loaded == acked ? same : *loaded > acked ? inFlight : before)++;
        current = *loaded;
    }
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    std::printf(
        "store kills: %ld kills (seed %u, %ld us a save, %ld saves acknowledged): %ld loads the last "
        "acknowledged, %ld the one in flight, %ld the one before\n",
        kills, seed, perSave, acksTotal, same, inFlight, before);
}
