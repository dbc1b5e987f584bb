// What the store tells the game for the player: a save that failed, a profile
// restored from its backup, damaged data replaced by the defaults; and nothing when
// all is well or when the damage cost the player nothing.
#include <filesystem>
#include <gtest/gtest.h>

#include "StoreFixtures.h"

using namespace storetest;
using engine::storage::KeyValueStore;
using Event = KeyValueStore::Event;
namespace format = engine::storage::format;

namespace {

// One state of the folder before a load, and the exact list of events that load must give. An
// empty list demands silence.
struct Start {
    const char* name;
    const char* main;  // "good", "damaged" or "missing"
    const char* backup;
    std::vector<Event> told;
};

// Any state but "good" yields a header and one value with no "end" line, which the load must
// refuse. "missing" would come out damaged too, so callers have to test for it first.
std::string fileFor(const std::string& state, int k) {
    return state == "good" ? *format::encode(profileFor(k)) : "fuwarika-store 2\nint LEVEL 3\n";
}

}  // namespace

TEST(StoreEvents, TheLoadTellsWhatItHadToDo) {
    const Start cases[] = {
        {"fresh install", "missing", "missing", {}},
        {"all well", "good", "good", {}},
        {"damaged backup only", "good", "damaged", {}},
        {"damaged main", "damaged", "good", {Event::RestoredFromBackup}},
        {"missing main", "missing", "good", {Event::RestoredFromBackup}},
        {"both damaged", "damaged", "damaged", {Event::ResetToDefaults}},
        {"damaged main alone", "damaged", "missing", {Event::ResetToDefaults}},
    };
    for (const Start& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = testsupport::makeTempDir("store-events");
        // The main file holds profile 2 and the backup profile 1, the order two saves would leave.
        if (std::string(c.main) != "missing") writeFile(dir + "/profile.store", fileFor(c.main, 2));
        if (std::string(c.backup) != "missing") writeFile(dir + "/profile.store.bak", fileFor(c.backup, 1));
        // Each order gets its own copy of the files, because a load sets damaged ones aside and a
        // second load there would start from a different state.
        for (bool observerFirst : {true, false}) {
            SCOPED_TRACE(observerFirst ? "observer set before the load" : "load before the observer");
            std::string caseDir = dir + (observerFirst ? "/a" : "/b");
            std::filesystem::create_directory(caseDir);
            for (const char* f : {"/profile.store", "/profile.store.bak"})
                if (std::filesystem::exists(dir + f)) std::filesystem::copy_file(dir + f, caseDir + f);
            LogCatcher log;
            Session s(caseDir);
            std::vector<Event> told;
            auto listen = [&] { s.store.setEventObserver([&](Event e) { told.push_back(e); }); };
            if (observerFirst) listen();
            // The first read makes the store load; the second must not tell the same event again.
            s.store.getInteger("LEVEL", 1);
            s.store.getInteger("MONEY", 1000);
            // An observer set this late must still hear what the load found, so both orders expect
            // the same list.
            if (!observerFirst) listen();
            EXPECT_EQ(told, c.told);
        }
    }
}

TEST(StoreEvents, EveryFailedSaveIsToldAndNoGoodOne) {
    std::string dir = testsupport::makeTempDir("store-events-save");
    FaultyOps ops;
    LogCatcher log;
    Session s(dir, &ops);
    std::vector<Event> told;
    s.store.setEventObserver([&](Event e) { told.push_back(e); });
    put(s.store, profileFor(1));
    ASSERT_TRUE(s.store.flush());
    // Persistent from call 0, so each fsync fails until disarm(). No value is put after the first
    // flush, yet each later flush() still has to reach the disk: two fail, the last succeeds.
    ops.arm("fsync", 0, EIO, true);
    EXPECT_FALSE(s.store.flush());
    EXPECT_FALSE(s.store.flush());
    ops.disarm();
    ASSERT_TRUE(s.store.flush());
    EXPECT_EQ(told, (std::vector<Event>{Event::SaveFailed, Event::SaveFailed}));
}
