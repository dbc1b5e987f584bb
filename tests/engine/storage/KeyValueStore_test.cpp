/*
 * Runs a key-value store against real files in a temporary directory and checks both what it reads
 * back and which files it leaves on disk. Most tests save a numbered profile, damage a file or
 * make a file operation fail, then open a session on the same directory and compare values,
 * source, log and bytes. Loading happens at the first use of a session, so a test that wants only
 * the save to fail reads the values before arming the fault. The main file, its backup, the
 * temporary file and the copies kept aside as .corrupt-N all sit side by side, and their state
 * after each step is what the tests pin down.
 */
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StoreFixtures.h"

using namespace storetest;
using engine::storage::KeyValueStore;
namespace fs = std::filesystem;

namespace {

// Members initialise in declaration order: main needs dir, and backup and temp need main, so they
// cannot be reordered. GoogleTest builds a new fixture for each test, so no test sees another's
// log.
struct StoreTest : ::testing::Test {
    std::string dir = testsupport::makeTempDir("store");
    std::string main = dir + "/profile.store";
    std::string backup = main + ".bak";
    std::string temp = engine::storage::temporaryFor(main);
    LogCatcher log;
};

// Sends every write of a save's temporary file to /dev/full, as a full disk would.
struct FullDiskOps : engine::storage::FileOps {
    // The open itself succeeds, and the error comes only when data is written, as ENOSPC. The
    // caller's flags are dropped because /dev/full already exists: creating it exclusively would
    // fail at the open and test another path.
    int open(const std::string& p, int flags, mode_t mode) override {
        if (p.find(".tmp-") != std::string::npos) return FileOps::open("/dev/full", O_WRONLY, 0);
        return FileOps::open(p, flags, mode);
    }
};

}  // namespace

TEST_F(StoreTest, FreshInstallReadsDefaultsAndReportsNothing) {
    Session s(dir);
    EXPECT_EQ(s.store.getInteger("LEVEL", 1), 1);
    EXPECT_EQ(s.store.getInteger("MONEY", 1000), 1000);
    EXPECT_TRUE(s.store.getBool("OPT_BGM", true));
    EXPECT_FALSE(s.store.getBool("HELP_0", false));
    EXPECT_EQ(s.store.source(), KeyValueStore::Source::Nothing);
    EXPECT_EQ(s.store.path(), main);
    EXPECT_TRUE(log.errors.empty()) << log.all();
    // The session is still open here, so this covers the load and the reads, not what closing
    // does.
    EXPECT_FALSE(fs::exists(main)) << "reading alone writes nothing";
}

TEST_F(StoreTest, ValuesRoundTripThroughTheFile) {
    // profileFor puts INT32_MAX - k and INT32_MIN + k in, and both booleans.
    ASSERT_TRUE(saveProfile(dir, 0));
    EXPECT_EQ(loadValues(dir), profileFor(0));
    ASSERT_TRUE(saveProfile(dir, 0x55));
    Session s(dir);
    EXPECT_EQ(s.store.values(), profileFor(0x55));
    EXPECT_EQ(s.store.source(), KeyValueStore::Source::Main);
    // 0x55 is 85, so COLOR holds 2147483562 and SIZE below holds -2147483563. The defaults passed
    // here and to getBool differ from the stored values, so a key that was lost cannot pass by
    // luck.
    EXPECT_EQ(s.store.getInteger("COLOR", 0), INT32_MAX - 0x55);
    EXPECT_EQ(s.store.getInteger("SIZE", 0), INT32_MIN + 0x55);
    EXPECT_TRUE(s.store.getBool("OPT_BGM", false));
    EXPECT_FALSE(s.store.getBool("OPT_SE", true));
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

// Types are not converted: a stored true does not read as 1, nor a stored 1 as true. Each default
// is chosen to differ from what a conversion would give.
TEST_F(StoreTest, ReadingTheOtherTypeGivesTheDefault) {
    Session s(dir);
    s.store.setBool("FLAG", true);
    s.store.setInteger("NUMBER", 1);
    EXPECT_EQ(s.store.getInteger("FLAG", 42), 42);
    EXPECT_FALSE(s.store.getBool("NUMBER", false));
    s.store.setInteger("FLAG", 5);  // a key may change type
    EXPECT_EQ(s.store.getInteger("FLAG", 0), 5);
}

TEST_F(StoreTest, ASaveKeepsTheKeysItDidNotSet) {
    ASSERT_TRUE(saveProfile(dir, 3));
    {
        Session s(dir);
        s.store.setInteger("MONEY", 77);  // the first use loads the file before the change
        ASSERT_TRUE(s.store.flush());
    }
    StoreValues expected = profileFor(3);
    expected["MONEY"] = 77;
    EXPECT_EQ(loadValues(dir), expected);
}

TEST_F(StoreTest, KeysThatCannotBeStoredAreRefusedAndReported) {
    Session s(dir);
    s.store.setInteger("", 1);
    s.store.setBool(std::string(300, 'k'), true);
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(s.store.values().empty());
    // Entries are lines of text split by spaces, so a space or newline in a key would break its
    // line if written raw. The key has to come back exactly.
    s.store.setInteger("odd key\n%", 9);
    EXPECT_TRUE(s.store.flush());
    EXPECT_EQ(loadValues(dir), (StoreValues{{"odd key\n%", 9}}));
}

TEST_F(StoreTest, FailedRenameBeforeTheSwapLeavesTheOldProfile) {
    ASSERT_TRUE(saveProfile(dir, 1));
    FaultyOps ops;
    Session s(dir, &ops);
    // Loads the old profile now, so the fault armed next meets the save and not the load.
    s.store.values();
    ops.arm("rename", 0, EIO, true);  // the crash lands between the temp file and the rename
    put(s.store, profileFor(2));
    EXPECT_FALSE(s.store.flush());
    EXPECT_TRUE(log.said("Input/output error")) << log.all();
    EXPECT_EQ(loadValues(dir), profileFor(1));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(StoreTest, StrayTempFileFromACrashIsIgnoredAndReplaced) {
    ASSERT_TRUE(saveProfile(dir, 1));
    std::string half = readFile(main).substr(0, 40);
    // This is the very path a save uses for its own temporary file, so the next save has to cope
    // with a file already there.
    writeFile(temp, half);
    EXPECT_EQ(loadValues(dir), profileFor(1));
    EXPECT_TRUE(log.errors.empty()) << log.all();
    ASSERT_TRUE(saveProfile(dir, 2));
    EXPECT_EQ(loadValues(dir), profileFor(2));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(StoreTest, DamagedFileIsKeptAsideAndDefaultsRead) {
    writeFile(main, "garbage\n");
    {
        Session s(dir);
        EXPECT_EQ(s.store.getInteger("LEVEL", 1), 1);
        EXPECT_EQ(s.store.source(), KeyValueStore::Source::Nothing);
    }
    EXPECT_TRUE(log.said(main)) << log.all();
    EXPECT_TRUE(log.said("default")) << log.all();
    EXPECT_EQ(readFile(main + ".corrupt-0"), "garbage\n");
    EXPECT_FALSE(fs::exists(main));

    // A second damaged file never replaces the first one kept aside.
    writeFile(main, "more garbage\n");
    // Called only for its side effect: loading is what moves the damaged file aside. Suffix 0 is
    // taken, so this one gets 1.
    loadValues(dir);
    EXPECT_EQ(readFile(main + ".corrupt-0"), "garbage\n");
    EXPECT_EQ(readFile(main + ".corrupt-1"), "more garbage\n");
}

TEST_F(StoreTest, FullDiskReportsAndLeavesTheOldFile) {
    ASSERT_TRUE(saveProfile(dir, 1));
    std::string before = readFile(main);
    FullDiskOps full;
    EXPECT_FALSE(saveProfile(dir, 2, &full));
    EXPECT_TRUE(log.said("No space left on device")) << log.all();
    EXPECT_TRUE(log.said(temp)) << log.all();
    EXPECT_EQ(readFile(main), before);
    EXPECT_TRUE(saveProfile(dir, 3)) << "the next save works once there is room";
    EXPECT_EQ(loadValues(dir), profileFor(3));
}

TEST_F(StoreTest, ReadOnlyDirectoryReportsAndLeavesTheOldFile) {
    ASSERT_TRUE(saveProfile(dir, 1));
    bool saved;
    if (geteuid() == 0) {  // permissions do not bind root: refuse the file's creation instead
        FaultyOps ops;
        Session s(dir, &ops);
        // Reading the profile opens a file too, so it must be done before open starts to fail.
        s.store.values();
        ops.arm("open", 0, EACCES, true);
        put(s.store, profileFor(2));
        saved = s.store.flush();
    } else {
        // Without write permission on the directory no file can be created in it, though the old
        // one stays readable. The mode is put back before the checks so that a failed one cannot
        // leave the directory locked.
        chmod(dir.c_str(), 0500);
        saved = saveProfile(dir, 2);
        chmod(dir.c_str(), 0700);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.said("Permission denied")) << log.all();
    EXPECT_EQ(loadValues(dir), profileFor(1));
}

TEST_F(StoreTest, EachSaveKeepsThePreviousFileAsBackup) {
    ASSERT_TRUE(saveProfile(dir, 1));
    EXPECT_FALSE(fs::exists(backup)) << "nothing to back up on the first save";
    ASSERT_TRUE(saveProfile(dir, 2));
    EXPECT_EQ(engine::storage::format::decode(readFile(backup)).values, profileFor(1));
    ASSERT_TRUE(saveProfile(dir, 3));
    EXPECT_EQ(engine::storage::format::decode(readFile(backup)).values, profileFor(2));
    EXPECT_EQ(loadValues(dir), profileFor(3));
}

TEST_F(StoreTest, DamagedMainFallsBackToTheBackup) {
    ASSERT_TRUE(saveProfile(dir, 1));
    ASSERT_TRUE(saveProfile(dir, 2));
    std::string damaged = readFile(main);
    // Flips one bit and keeps the length. The header line takes 17 bytes, so byte 30 lies in the
    // entries, and the damage has to be found from the content.
    damaged[30] ^= 0x04;
    writeFile(main, damaged);
    {
        Session s(dir);
        EXPECT_EQ(s.store.values(), profileFor(1));
        EXPECT_EQ(s.store.source(), KeyValueStore::Source::Backup);
        EXPECT_TRUE(log.said(main + " is damaged")) << log.all();
        EXPECT_TRUE(log.said("loaded the backup " + backup)) << log.all();
        put(s.store, profileFor(5));
        ASSERT_TRUE(s.store.flush());
    }
    EXPECT_EQ(readFile(main + ".corrupt-0"), damaged);
    EXPECT_EQ(loadValues(dir), profileFor(5));
    // The profile from before the damage is still the backup after a successful save: the damaged
    // main had been moved aside, not rotated into its place.
    EXPECT_EQ(engine::storage::format::decode(readFile(backup)).values, profileFor(1))
        << "the damaged file never becomes the backup";
}

TEST_F(StoreTest, MissingMainWithABackupLoadsTheBackup) {
    ASSERT_TRUE(saveProfile(dir, 1));
    ASSERT_TRUE(saveProfile(dir, 2));
    fs::remove(main);
    Session s(dir);
    EXPECT_EQ(s.store.values(), profileFor(1));
    EXPECT_TRUE(log.said("is missing")) << log.all();
}

TEST_F(StoreTest, DamagedMainAndBackupGiveDefaultsAndKeepBoth) {
    writeFile(main, "fuwarika-store 2\nint LEVEL 5\n");
    // An empty file counts as damaged, not as missing, so it is kept aside as well.
    writeFile(backup, "");
    Session s(dir);
    EXPECT_TRUE(s.store.values().empty());
    EXPECT_TRUE(fs::exists(main + ".corrupt-0"));
    EXPECT_TRUE(fs::exists(backup + ".corrupt-0"));
    EXPECT_TRUE(log.said(main + " is damaged")) << log.all();
    EXPECT_TRUE(log.said(backup + " is damaged")) << log.all();
    EXPECT_TRUE(log.said("using the default values")) << log.all();
}

// The backup is checked even when the main file loads well, and a bad one is moved aside without
// touching the values read.
TEST_F(StoreTest, DamagedBackupBesideAGoodMainIsKeptAside) {
    ASSERT_TRUE(saveProfile(dir, 1));
    writeFile(backup, "junk");
    EXPECT_EQ(loadValues(dir), profileFor(1));
    EXPECT_EQ(readFile(backup + ".corrupt-0"), "junk");
    EXPECT_TRUE(log.said(backup + " is damaged")) << log.all();
}

TEST_F(StoreTest, VersionOneFileLoadsAndTheNextSaveUpgradesIt) {
    writeFile(main, "fuwarika-store 1\nint LEVEL 7\nbool OPT_SE false\nend 2\n");
    {
        Session s(dir);
        EXPECT_EQ(s.store.getInteger("LEVEL", 1), 7);
        EXPECT_FALSE(s.store.getBool("OPT_SE", true));
        // Nothing was set, yet flush writes the file again, and that alone moves it to the new
        // format.
        ASSERT_TRUE(s.store.flush());
    }
    EXPECT_TRUE(log.errors.empty()) << log.all();
    EXPECT_EQ(readFile(main).substr(0, 17), "fuwarika-store 2\n");
    EXPECT_EQ(readFile(backup).substr(0, 17), "fuwarika-store 1\n") << "the old file is the backup";
}

TEST_F(StoreTest, WithoutHardLinksTheBackupIsACopy) {
    ASSERT_TRUE(saveProfile(dir, 1));
    FaultyOps ops;
    ops.arm("link", 0, EPERM, true);
    EXPECT_TRUE(saveProfile(dir, 2, &ops));
    // Proves the link was tried and refused; otherwise the test could pass without reaching the
    // copy.
    EXPECT_EQ(ops.injected, 1);
    EXPECT_EQ(engine::storage::format::decode(readFile(backup)).values, profileFor(1));
    EXPECT_EQ(loadValues(dir), profileFor(2));
}

TEST_F(StoreTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
    writeFile(main, "garbage\n");
    FaultyOps ops;
    ops.arm("rename", 0, EIO, true);
    Session s(dir, &ops);
    EXPECT_TRUE(s.store.values().empty());
    put(s.store, profileFor(1));
    // While the damaged file cannot be moved aside, saving over it would destroy the only copy, so
    // the flush fails instead.
    EXPECT_FALSE(s.store.flush());
    EXPECT_EQ(readFile(main), "garbage\n");

    ops.disarm();
    // The same session tries the move again and then saves; the values set before the failure are
    // still held.
    EXPECT_TRUE(s.store.flush());
    EXPECT_EQ(readFile(main + ".corrupt-0"), "garbage\n");
    EXPECT_EQ(loadValues(dir), profileFor(1));
}

TEST_F(StoreTest, FlushObserversHearEverySaveAndItsResultEachUnderItsOwnName) {
    std::vector<bool> heard;
    int journal = 0;
    // Declared before the session so that it is destroyed after it, since the store is handed its
    // address.
    FullDiskOps full;
    Session s(dir);
    s.store.setFlushObserver([&](const KeyValueStore::Save& save) { heard.push_back(save.ok()); });
    s.store.setFlushObserver("journal", [&](const KeyValueStore::Save&) { ++journal; });
    s.store.setInteger("LEVEL", 2);
    s.store.flush();
    s.store.setFileOps(&full);
    // No value has changed since the first flush, but this one still writes, which is why it can
    // fail and be heard as false.
    s.store.flush();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    s.store.setFlushObserver("journal", nullptr);  // the other one stays
    s.store.flush();
    EXPECT_EQ(heard, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(journal, 2);
}

TEST_F(StoreTest, SaveReachesTheDiskBeforeItReplacesTheOldFile) {
    // A power loss is not a kill: without this order the rename can outlive the data.
    ASSERT_TRUE(saveProfile(dir, 1));
    FaultyOps ops;
    Session s(dir, &ops);
    s.store.values();
    // Drops the calls made by the load, so the positions found below belong to the save alone.
    ops.trace.clear();
    put(s.store, profileFor(2));
    ASSERT_TRUE(s.store.flush());
    // Gives the position of the first matching call. A missing call is reported and yields the
    // trace's size, so the comparisons below still run, but their results then mean little.
    auto at = [&](const std::string& call) {
        auto it = std::find(ops.trace.begin(), ops.trace.end(), call);
        EXPECT_NE(it, ops.trace.end()) << call << " missing from the save";
        return it - ops.trace.begin();
    };
    auto syncTemp = at("fsync " + temp);
    auto closeTemp = at("close " + temp);
    auto backupInPlace = at("rename " + engine::storage::temporaryFor(backup) + " " + backup);
    auto swap = at("rename " + temp + " " + main);
    // Syncing the directory after the rename makes the new name itself durable; the file's own
    // fsync covers only its contents.
    auto syncDir = at("fsync " + dir);
    EXPECT_LT(syncTemp, closeTemp);
    EXPECT_LT(closeTemp, swap);
    EXPECT_LT(backupInPlace, swap) << "the old file is the backup before it is replaced";
    EXPECT_LT(swap, syncDir);
}
