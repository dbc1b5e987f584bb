// The worker: files ahead of need taken where the game asks for them (run there
// when nobody has started them, waited for when the worker has), background writes
// settled on a fixed frame whatever the machine's speed, and the switch that turns
// it all off.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <new>
#include <thread>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Worker.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;

namespace {

using ThreadId = std::thread::id;

#if FUWARIKA_HAS_WORKERS

// Each job returns the id of the thread it ran on, which tells the test's own thread from the
// worker's.
TEST(Worker, AJobNobodyStartedRunsWhereItIsTakenOneRunningIsWaitedFor) {
    HeadlessDriver driver;
    Worker& worker = driver.context().get<Worker>();
    worker.setEnabled(true);
    // blocking reports that the first job has begun and release lets it end. The job refers to
    // both, and the get at the end waits for it before they go out of scope.
    std::atomic<bool> blocking{false}, release{false};
    // The worker's first job holds it until released, so the second stays queued.
    worker.prefetch<ThreadId>("first", [&] {
        blocking = true;
        while (!release) std::this_thread::yield();
        return std::this_thread::get_id();
    });
    worker.prefetch<ThreadId>("second", [] { return std::this_thread::get_id(); });
    while (!blocking) std::this_thread::yield();

    // The worker is now known to be inside the first job, so nobody has begun the second and get
    // runs it on this thread.
    auto second = worker.take<ThreadId>("second");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get(), std::this_thread::get_id());

    auto first = worker.take<ThreadId>("first");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->done());
    // This has to stand between the check and get: set earlier, the job might already be done, and
    // left unset, get would wait for ever.
    release = true;
    EXPECT_NE(first->get(), std::this_thread::get_id());

    EXPECT_FALSE(worker.take<ThreadId>("first")) << "handed over once";
    // Only the repeated take counts as a miss; the two that found their job do not.
    EXPECT_EQ(worker.misses(), std::vector<std::string>{"first"});
}

#endif

TEST(Worker, WhatAJobThrowsIsThrownWhereItIsTaken) {
    HeadlessDriver driver;
    Worker& worker = driver.context().get<Worker>();
    worker.setEnabled(true);
    // The return type is written out because a body that only throws would be deduced as void,
    // which gives no int.
    worker.prefetch<int>("image:huge", []() -> int { throw std::bad_alloc(); });
    auto job = worker.take<int>("image:huge");
    ASSERT_TRUE(job);
    // Whichever thread runs the job, the exception has to be kept for get; escaping on the
    // worker's thread it would end the program.
    EXPECT_THROW(job->get(), std::bad_alloc);
}

TEST(Worker, OffItPrefetchesNothingAndEveryFileIsReadWhereItIsAsked) {
    HeadlessDriver driver;
    Worker& worker = driver.context().get<Worker>();
    worker.setEnabled(false);
    bool ran = false;
    worker.prefetch<int>("image:x", [&] {
        ran = true;
        return 1;
    });
    // An empty result tells the caller to do the reading itself. ran shows that the function was
    // dropped, not run early inside prefetch.
    EXPECT_FALSE(worker.take<int>("image:x"));
    EXPECT_FALSE(ran);
}

TEST(Worker, OffWithFilesAheadBetweenFramesEachRunsInTurnWhereRunAheadIsCalled) {
    HeadlessDriver driver;
    Worker& worker = driver.context().get<Worker>();
    worker.setEnabled(false);
    // With this switch prefetch queues its jobs although the worker is off; without it, as in the
    // test above, they are dropped.
    worker.setAheadBetweenFrames(true);
    std::vector<std::string> ran;
    for (const char* key : {"image:a", "image:b", "image:c"}) {
        worker.prefetch<ThreadId>(key, [&ran, key] {
            ran.push_back(key);
            return std::this_thread::get_id();
        });
    }
    EXPECT_TRUE(ran.empty()) << "nothing runs until asked, and no thread takes them";
    auto b = worker.take<ThreadId>("image:b");  // the game asks for b first: it runs where asked
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get(), std::this_thread::get_id());
    // Each call runs at most one job, the oldest not yet begun, and says whether it found one: a,
    // then c, then nothing.
    EXPECT_TRUE(worker.runAhead());
    EXPECT_TRUE(worker.runAhead()) << "b, begun by its taker, is passed over";
    EXPECT_FALSE(worker.runAhead());
    EXPECT_EQ(ran, (std::vector<std::string>{"image:b", "image:a", "image:c"}));
    // A job that was run ahead stays until it is taken, and get then only hands over its result.
    auto c = worker.take<ThreadId>("image:c");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->done());
    EXPECT_EQ(c->get(), std::this_thread::get_id());
}

// A write that fails, with the worker on and off: reported on the same frame,
// the fixed number of frames after it began, unless someone waits for it sooner.
class WorkerWrites : public ::testing::TestWithParam<bool> {};

TEST_P(WorkerWrites, AFailureIsReportedOnTheSameFrameOnOrOff) {
    testsupport::ErrorLog log;
    HeadlessDriver driver;
    Worker& worker = driver.context().get<Worker>();
    worker.setEnabled(GetParam());
    // The text a write returns is its error, reported after the path and a colon.
    worker.writeFile("/out/shot.jpg", [] { return std::string("disk full"); });
    // This makes one step fewer than the settle time: were the constant 5, it would step 4 times.
    // The report is due on the very next step.
    for (uint64_t f = 1; f < Worker::kWriteSettleFrames; ++f) driver.step();
    EXPECT_EQ(log.count("shot.jpg"), 0);
    driver.step();
    EXPECT_EQ(log.count("/out/shot.jpg: disk full"), 1);
    driver.step(Worker::kWriteSettleFrames);
    EXPECT_EQ(log.count("shot.jpg"), 1) << "once";

    worker.writeFile("/out/again.jpg", [] { return std::string("disk full"); });
    // No step follows here, so the report must come from the wait itself.
    worker.awaitFile("/out/again.jpg");
    EXPECT_EQ(log.count("again.jpg"), 1) << "at once for whoever waits";
}

TEST_P(WorkerWrites, WritesOfOnePathFinishInOrderAndTheWorkerCompletesThemWhenItGoes) {
    const std::string dir = testsupport::makeTempDir("worker-writes");
    const std::string path = dir + "/shot.txt";
    // Makes a write job that holds its own copy of the path, since it may run later and on another
    // thread.
    auto writeText = [path](const char* text) {
        return [path, text] {
            // trunc replaces what an earlier write left, so the content tells which ran last. The
            // temporary stream closes at the end of this statement, before the job counts as
            // finished.
            std::ofstream(path, std::ios::trunc) << text;
            return std::string();
        };
    };
    {
        HeadlessDriver driver;
        Worker& worker = driver.context().get<Worker>();
        worker.setEnabled(GetParam());
        worker.writeFile(path, writeText("first"));
        worker.writeFile(path, writeText("second"));
        // Waiting for the path covers both writes, not just the first; otherwise the read below
        // could still find "first".
        worker.awaitFile(path);
        EXPECT_TRUE(worker.fileReady(path));
        std::ifstream in(path);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "second");
        // Nobody waits for this one. The driver goes at the end of the block and has to complete
        // the write before the file is read again.
        worker.writeFile(path, writeText("last"));
    }
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "last") << "a write still under way when the game ends is finished";
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, WorkerWrites, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "workers_on" : "workers_off"; });

}  // namespace
