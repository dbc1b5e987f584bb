// Saves whose file calls run on the worker: each comes out exactly as if it had been
// made on its own after the one before, nothing on the frame thread waits for the
// disk, and a failure is told on the frame thread once the save is written.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <thread>
#include <gtest/gtest.h>

#include "StoreFixtures.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Worker.h"

using namespace storetest;
using engine::Worker;
using engine::storage::KeyValueStore;
using Event = KeyValueStore::Event;
namespace fs = std::filesystem;
namespace format = engine::storage::format;

namespace {

enum class Mode { OneByOne, BackgroundOn, BackgroundOff };

// What three saves left behind: every file call in order, the files, what was said.
struct Trail {
    std::vector<std::string> calls;
    std::optional<int32_t> main, backup;
    std::vector<std::string> errors;
    std::vector<Event> told;
    bool operator==(const Trail&) const = default;
    friend void PrintTo(const Trail& t, std::ostream* out) {
        auto counter = [](std::optional<int32_t> k) { return k ? std::to_string(*k) : "none"; };
        *out << "main " << counter(t.main) << ", backup " << counter(t.backup) << ", " << t.told.size()
             << " told; calls:";
        for (const std::string& c : t.calls) *out << "\n  " << c;
        for (const std::string& e : t.errors) *out << "\n  error: " << e;
    }
};

struct Case {
    const char* name;
    bool hardLinks = true;
    const char* op = "";  // the call that fails, by its count over the three saves
    int index = -1;
    bool persistent = false;
    const char* before = "";  // "delete main", "damage main", "stray temp"
};

// Each run has a folder of its own: the trails name files relative to it.
std::vector<std::string> relative(std::vector<std::string> lines, const std::string& dir) {
    for (std::string& line : lines)
        for (size_t at; (at = line.find(dir)) != std::string::npos;) line.erase(at, dir.size());
    return lines;
}

Trail threeSaves(const Case& c, Mode mode) {
    const std::string dir = testsupport::makeTempDir("store-background");
    const std::string main = dir + "/profile.store";
    saveProfile(dir, 1);
    saveProfile(dir, 2);
    const std::string before = c.before;
    if (before == "delete main") fs::remove(main);
    if (before == "damage main") writeFile(main, "fuwarika-store 2\nint LEVEL 2\n");
    if (before == "stray temp") fs::create_directory(engine::storage::temporaryFor(main));

    Trail trail;
    FaultyOps ops;
    ops.noHardLinks = !c.hardLinks;
    LogCatcher log;
    {
        Session s(dir, &ops);
        s.context.get<Worker>().setEnabled(mode != Mode::BackgroundOff);
        s.store.setEventObserver([&](Event e) { trail.told.push_back(e); });
        s.store.values();
        ops.arm(c.op, c.index, EIO, c.persistent);
        ops.trace.clear();
        for (int k = 3; k <= 5; ++k) {
            put(s.store, profileFor(k));
            if (mode == Mode::OneByOne) s.store.flush();
            else s.store.beginFlush();
        }
        s.context.get<Worker>().awaitWrites();
    }
    trail.calls = relative(ops.trace, dir);
    trail.main = counterOf(format::decode(readFile(main)).values);
    trail.backup = counterOf(format::decode(readFile(main + ".bak")).values);
    trail.errors = relative(log.errors, dir);
    return trail;
}

}  // namespace

// The cases where a save depends on how the one before ended: whether the main file
// holds good bytes, which bytes the backup copies when it cannot link, what a save
// left at a temporary name.
TEST(StoreBackground, SavesOnTheWorkerComeOutAsSavesMadeOneByOne) {
    const Case cases[] = {
        {"all well"},
        {"no hard links: the backup copies the last good save", false},
        // The second save's swap fails; the third backs up the first's bytes.
        {"a swap that fails", false, "rename", 3},
        // The second save is in place but its folder sync fails: it is the good one.
        {"a folder sync that fails", false, "fsync", 5},
        {"the main file deleted", true, "", -1, false, "delete main"},
        {"a damaged main file is never a backup", false, "", -1, false, "damage main"},
        {"a stray at the temporary name", true, "", -1, false, "stray temp"},
        {"a disk that fails every write", true, "write", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Trail oneByOne = threeSaves(c, Mode::OneByOne);
        EXPECT_FALSE(oneByOne.calls.empty());
        EXPECT_EQ(threeSaves(c, Mode::BackgroundOn), oneByOne) << "workers on";
        EXPECT_EQ(threeSaves(c, Mode::BackgroundOff), oneByOne) << "workers off";
    }
    // The cases bite: the copied backup is the save before the one that failed.
    EXPECT_EQ(threeSaves(cases[2], Mode::BackgroundOn).backup, 3);
    EXPECT_EQ(threeSaves(cases[3], Mode::BackgroundOn).backup, 4);
}

// File calls that stop at the first fsync until they are let go: a slow disk. Held
// at most ten seconds, so a store that waits for it shows as a failure, not a hang.
class SlowDisk : public FaultyOps {
public:
    int fsync(int fd) override {
        {
            std::unique_lock lock(mutex_);
            ++held_;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
        }
        return FaultyOps::fsync(fd);
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_ > 0; });
    }
    void letGo() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ = 0;
    bool open_ = false;
};

// While the disk takes its time, frames go on and the next save is handed over at
// once; the saves still land in order, each backing up the one before.
TEST(StoreBackground, NeitherAFrameNorTheNextSaveWaitsForTheDisk) {
    const std::string dir = testsupport::makeTempDir("store-slow");
    SlowDisk disk;
    engine::HeadlessDriver driver({.writableDir = dir, .createView = false});
    driver.context().get<Worker>().setEnabled(true);
    auto& store = driver.context().get<KeyValueStore>();
    store.setFileOps(&disk);
    put(store, profileFor(3));
    KeyValueStore::Save first = store.beginFlush();
    disk.waitUntilHeld();
    put(store, profileFor(4));
    KeyValueStore::Save second = store.beginFlush();
    driver.step(5);
    EXPECT_FALSE(first.written()) << "something waited for the disk";
    EXPECT_FALSE(second.written());

    disk.letGo();
    store.awaitSaves();
    EXPECT_TRUE(first.ok());
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(counterOf(format::decode(readFile(dir + "/profile.store")).values), 4);
    EXPECT_EQ(counterOf(format::decode(readFile(dir + "/profile.store.bak")).values), 3);
}

// A failed save is told, and its errors logged, on the frame thread: at the start of
// the first frame that finds it written, or at once when something waits for it.
class StoreSettles : public ::testing::TestWithParam<bool> {};

TEST_P(StoreSettles, AFailureIsToldOnTheFrameThreadOnceWrittenOrWhenWaitedFor) {
    const char* triggers[] = {"a frame", "awaiting the saves", "background", "wrong type"};
    for (const std::string trigger : triggers) {
        SCOPED_TRACE(trigger);
        const std::string dir = testsupport::makeTempDir("store-settle");
        writeFile(dir + "/profile.store", *format::encode({{"LEVEL", 2}}));
        LogCatcher log;
        FaultyOps ops;
        std::vector<Event> told;
        std::vector<std::thread::id> toldOn;
        engine::HeadlessDriver driver({.writableDir = dir, .createView = false});
        Worker& worker = driver.context().get<Worker>();
        worker.setEnabled(GetParam());
        auto& store = driver.context().get<KeyValueStore>();
        store.setFileOps(&ops);
        store.setEventObserver([&](Event e) {
            told.push_back(e);
            toldOn.push_back(std::this_thread::get_id());
        });
        driver.step(3);

        ops.arm("fsync", 0, EIO, true);
        store.setInteger("MONEY", 5);
        KeyValueStore::Save save = store.beginFlush();
        while (!save.written()) std::this_thread::yield();
        EXPECT_TRUE(told.empty()) << "written, but not settled yet";
        EXPECT_TRUE(log.errors.empty()) << log.all();

        if (trigger == "a frame") driver.step();
        if (trigger == "awaiting the saves") store.awaitSaves();
        if (trigger == "background") worker.awaitWrites();
        if (trigger == "wrong type") store.getBool("LEVEL", false);
        ASSERT_GE(told.size(), 1u);
        EXPECT_EQ(told[0], Event::SaveFailed);
        EXPECT_EQ(toldOn[0], std::this_thread::get_id());
        EXPECT_TRUE(log.said("profile not saved: cannot fsync")) << log.all();
        driver.step(3);
        EXPECT_EQ(std::count(told.begin(), told.end(), Event::SaveFailed), 1) << "once";
    }
}

// A store that goes with its save still on the worker finishes it first.
TEST_P(StoreSettles, AStoreThatGoesFinishesItsSave) {
    const std::string dir = testsupport::makeTempDir("store-end");
    LogCatcher log;
    std::vector<Event> told;
    {
        Session s(dir);
        s.context.get<Worker>().setEnabled(GetParam());
        put(s.store, profileFor(7));
        s.store.beginFlush();
    }
    EXPECT_EQ(counterOf(loadValues(dir)), 7);

    FaultyOps ops;
    ops.arm("rename", 0, EIO, true);
    {
        Session s(dir, &ops);
        s.context.get<Worker>().setEnabled(GetParam());
        s.store.setEventObserver([&](Event e) { told.push_back(e); });
        put(s.store, profileFor(8));
        s.store.beginFlush();
    }
    EXPECT_EQ(told, std::vector<Event>{Event::SaveFailed}) << "told as the store goes";
    EXPECT_EQ(counterOf(loadValues(dir)), 7);
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, StoreSettles, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "workers_on" : "workers_off"; });
