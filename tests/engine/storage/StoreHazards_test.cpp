// What the world does to the files behind the store's back: the profile deleted
// while the game runs, anything at all left at a temporary name, something that is
// not a file in place of the profile, and a good file holding a value that fails its
// type or range. None of them may stop a save, hang a start, or pass without a report.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StoreFixtures.h"
#include "engine/storage/Crc32.h"

using namespace storetest;
using engine::storage::KeyValueStore;
namespace fs = std::filesystem;
namespace format = engine::storage::format;

namespace {

struct StoreHazards : ::testing::Test {
    std::string dir = testsupport::makeTempDir("store-hazard");
    std::string main = dir + "/profile.store";
    std::string backup = main + ".bak";
    LogCatcher log;
    // A read that blocks fails the test instead of hanging the suite.
    void SetUp() override { alarm(20); }
    // Cancels the pending SIGALRM, which would otherwise end the process during a later test. One
    // 20-second allowance covers a whole test body, with all the rounds of its loops.
    void TearDown() override { alarm(0); }

    std::optional<int32_t> counterIn(const std::string& file) {
        return counterOf(format::decode(readFile(file)).values);
    }
};

// Makes something that is not a regular file at `path`.
void makeNonFile(const std::string& kind, const std::string& path) {
    if (kind == "directory") {
        fs::create_directory(path);
        // The content lets a test prove that the directory was moved whole, and a directory that
        // is not empty can't be removed by a plain remove.
        writeFile(path + "/inside", "kept");
    } else if (kind == "FIFO") {
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A
        // failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "socket") {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Strictly less, because `copy` adds no terminator: the zeroed `addr` must keep at least
        // one byte after the path.
        ASSERT_LT(path.size(), sizeof addr.sun_path) << "socket path too long for this test";
        path.copy(addr.sun_path, path.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Closing the descriptor doesn't unlink the name, so the socket stays on disk with nobody
        // listening.
        close(fd);
    } else if (kind == "link to a device") {
        // Reading this link to its end would never finish, since the device supplies zeros without
        // limit.
        fs::create_symlink("/dev/zero", path);
    }
}

// These must match the strings in `makeNonFile`, which creates nothing and reports nothing for a
// kind it doesn't know.
const char* kNonFiles[] = {"directory", "FIFO", "socket", "link to a device"};

}  // namespace

TEST_F(StoreHazards, AProfileDeletedWhileTheGameRunsDoesNotStopTheSaves) {
    ASSERT_TRUE(saveProfile(dir, 1));
    ASSERT_TRUE(saveProfile(dir, 2));
    Session s(dir);
    ASSERT_EQ(s.store.values(), profileFor(2));
    fs::remove(main);  // a cleaner, a sync tool, a user

    // Before this flush the profile is gone and the backup holds 1, so the 2 expected in the
    // backup can't come from a file under either name; it has to come from what the session holds.
    put(s.store, profileFor(3));
    EXPECT_TRUE(s.store.flush()) << log.all();
    EXPECT_EQ(counterIn(main), 3);
    EXPECT_EQ(counterIn(backup), 2) << "the backup is the last profile known to be good";
    fs::remove(main);
    fs::remove(backup);
    put(s.store, profileFor(4));
    EXPECT_TRUE(s.store.flush()) << log.all();
    EXPECT_EQ(loadValues(dir), profileFor(4));
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

TEST_F(StoreHazards, NothingAtATemporaryNameBlocksASave) {
    const std::string temps[] = {engine::storage::temporaryFor(main), engine::storage::temporaryFor(backup)};
    for (const std::string& temp : temps) {
        for (const char* kind : {"directory", "FIFO", "socket", "link to a device", "link to a file", "stale file"}) {
            SCOPED_TRACE(temp + ": " + kind);
            fs::remove_all(dir);
            fs::create_directory(dir);
            ASSERT_TRUE(saveProfile(dir, 1));
            const std::string target = dir + "/elsewhere";
            writeFile(target, "not ours");
            if (std::string(kind) == "link to a file") fs::create_symlink(target, temp);
            else if (std::string(kind) == "stale file") writeFile(temp, "half a save");
            else makeNonFile(kind, temp);
            LogCatcher kindLog;

            for (int k = 2; k <= 3; ++k) ASSERT_TRUE(saveProfile(dir, k)) << kindLog.all();
            EXPECT_EQ(loadValues(dir), profileFor(3));
            EXPECT_EQ(counterIn(backup), 2);
            EXPECT_EQ(readFile(target), "not ours") << "a link is never written through";
            EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
            if (std::string(kind) == "directory") {
                EXPECT_EQ(readFile(temp + ".corrupt-0/inside"), "kept") << "kept aside whole";
                EXPECT_TRUE(kindLog.said("kept as " + temp + ".corrupt-0")) << kindLog.all();
            } else {
                EXPECT_TRUE(kindLog.errors.empty()) << "what a crash can leave is just replaced\n" << kindLog.all();
            }
        }
    }
}

TEST_F(StoreHazards, ANonFileInPlaceOfTheProfileIsRefusedWithoutWaiting) {
    for (const char* kind : kNonFiles) {
        for (bool inPlaceOfMain : {true, false}) {
            SCOPED_TRACE(std::string(kind) + (inPlaceOfMain ? " as the profile" : " as the backup"));
            fs::remove_all(dir);
            fs::create_directory(dir);
            ASSERT_TRUE(saveProfile(dir, 1));
            ASSERT_TRUE(saveProfile(dir, 2));
            const std::string file = inPlaceOfMain ? main : backup;
            fs::remove(file);
            makeNonFile(kind, file);
            LogCatcher kindLog;
            {
                Session s(dir);
                // With the profile replaced, the backup supplies 1; with the backup replaced, the
                // profile still loads as 2, yet the bad backup must be reported all the same.
                EXPECT_EQ(s.store.values(), profileFor(inPlaceOfMain ? 1 : 2));
                EXPECT_TRUE(kindLog.said("not a regular file")) << kindLog.all();
                EXPECT_TRUE(kindLog.said("kept as " + file + ".corrupt-0")) << kindLog.all();
                put(s.store, profileFor(3));
                EXPECT_TRUE(s.store.flush()) << kindLog.all();
            }
            EXPECT_EQ(loadValues(dir), profileFor(3));
            EXPECT_TRUE(fs::exists(fs::symlink_status(file + ".corrupt-0")));
        }
    }
}

// What crashes of other processes left at their temporary names is removed once the
// store starts; what a live process is writing, or what is not a plain file, stays.
TEST_F(StoreHazards, StrayTemporariesOfGoneProcessesAreSweptAtStart) {
    ASSERT_TRUE(saveProfile(dir, 1));
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string goneTemp = main + ".tmp-" + std::to_string(gone);
    const std::string goneBackupTemp = backup + ".tmp-" + std::to_string(gone);
    const std::string liveTemp = main + ".tmp-1";  // init: alive, and not ours
    const std::string olderGame = main + ".tmp";
    const std::string strayDir = main + ".tmp-" + std::to_string(gone + 1000000);
    for (const std::string& f : {goneTemp, goneBackupTemp, liveTemp, olderGame}) writeFile(f, "half a save");
    fs::create_directory(strayDir);

    Session s(dir);
    EXPECT_EQ(s.store.values(), profileFor(1));
    for (const std::string& f : {goneTemp, goneBackupTemp, olderGame}) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(liveTemp));
    EXPECT_TRUE(fs::is_directory(strayDir));
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

// Two processes saving one folder at the same moment (what the folder lock keeps
// games from; a tool might still) never meet at a temporary name: every save of
// both is made, and the file left is one whole save of one of them.
TEST_F(StoreHazards, TwoProcessesSavingAtOnceNeverMeet) {
    ASSERT_TRUE(saveProfile(dir, 1));
    constexpr int kSaves = 40;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        if (children[c] == 0) {
            int failed = 0;
            for (int i = 0; i < kSaves; ++i) failed += saveProfile(dir, 1000 * (c + 1) + i) ? 0 : 1;
            _exit(failed);
        }
        ASSERT_GT(children[c], 0);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in process " << child;
    }
    const std::optional<int32_t> last = counterIn(main);
    ASSERT_TRUE(last.has_value()) << "the file is one whole save";
    EXPECT_TRUE(*last == 1000 + kSaves - 1 || *last == 2000 + kSaves - 1) << *last;
}

// A whole file (its checksum good) with a value that fails its type or its range:
// that key alone is lost from the file, the backup's value stands in for it when
// the backup has one, the player is told which of the two happened, the file's
// bytes are kept aside, and the backup survives until the whole profile is saved.
TEST_F(StoreHazards, AValueThatFailsItsTypeOrRangeCostsThatKeyAlone) {
    using Event = KeyValueStore::Event;
    struct Case {
        const char* name;
        const char* levelLine;    // LEVEL as the main file holds it
        const char* backupLevel;  // LEVEL as the backup holds it, "" for none
        bool backupFile;          // a backup file at all
        int32_t level;            // what the game reads
        Event told;
    };
    const Case cases[] = {
        {"wrong type, backup has it", "bool LEVEL true", "int LEVEL 40", true, 40, Event::SomeRestoredFromBackup},
        {"out of range, backup has it", "int LEVEL 99999999999", "int LEVEL 40", true, 40,
         Event::SomeRestoredFromBackup},
        {"not canonical, backup has it", "int LEVEL 040", "int LEVEL 40", true, 40, Event::SomeRestoredFromBackup},
        {"unknown type, backup has it", "float LEVEL 4.5", "int LEVEL 40", true, 40, Event::SomeRestoredFromBackup},
        {"wrong type, backup has it wrong too", "bool LEVEL true", "bool LEVEL false", true, 1,
         Event::SomeResetToDefaults},
        {"out of range, backup lacks the key", "int LEVEL 99999999999", "", true, 1, Event::SomeResetToDefaults},
        {"wrong type, no backup", "bool LEVEL true", "", false, 1, Event::SomeResetToDefaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        auto sealed = [](const std::string& level, int32_t money) {
            std::string body = "fuwarika-store 2\n" + level + (level.empty() ? "" : "\n") + "int MONEY " +
                               std::to_string(money) + "\nbool OPT_SE false\n";
            const int count = level.empty() ? 2 : 3;
            char trailer[32];
            std::snprintf(trailer, sizeof trailer, "end %d %08x\n", count,
                          static_cast<unsigned>(engine::storage::crc32(body)));
            return body + trailer;
        };
        const std::string bytes = sealed(c.levelLine, 5000);
        const std::string backupBytes = sealed(c.backupLevel, 4000);
        writeFile(main, bytes);
        if (c.backupFile) writeFile(backup, backupBytes);
        LogCatcher caseLog;
        std::vector<Event> heard;
        {
            Session s(dir);
            s.store.setEventObserver([&](Event e) { heard.push_back(e); });
            EXPECT_EQ(s.store.getInteger("LEVEL", 1), c.level);
            EXPECT_EQ(s.store.getInteger("MONEY", 0), 5000) << "the rest of the file stands";
            EXPECT_FALSE(s.store.getBool("OPT_SE", true));
            EXPECT_EQ(s.store.getInteger("LEVEL", 1), c.level) << "asked again";
            EXPECT_EQ(heard, std::vector<Event>{c.told});
            EXPECT_TRUE(caseLog.said(c.level == 40 ? "took the backup's value" : "read as the default"))
                << caseLog.all();
            EXPECT_EQ(readFile(main + ".corrupt-0"), bytes) << "a copy kept aside byte for byte";
            EXPECT_EQ(readFile(main), bytes) << "the file stays until a save replaces it";

            s.store.setInteger("LEVEL", c.level);  // the game saves every value it read
            s.store.setInteger("MONEY", 5100);
            ASSERT_TRUE(s.store.flush());
            if (c.backupFile) {
                EXPECT_EQ(readFile(backup), backupBytes) << "the backup keeps what the file lacked";
            }
            ASSERT_TRUE(s.store.flush());
        }
        const StoreValues saved = loadValues(dir);
        EXPECT_EQ(saved.at("LEVEL"), StoreValue(c.level));
        EXPECT_EQ(saved.at("MONEY"), StoreValue(5100));
        EXPECT_EQ(format::decode(readFile(backup)).values, saved) << "a save of the whole profile is the backup";
    }
}

// A damaged main file and a backup with a value that fails: the backup is all
// there is, so that key gives its default and both are told.
TEST_F(StoreHazards, AFailingValueInTheBackupAloneGivesItsDefault) {
    StoreValues older = profileFor(1);
    older["LEVEL"] = true;
    writeFile(main, "damaged\n");
    writeFile(backup, *format::encode(older));
    std::vector<KeyValueStore::Event> heard;
    Session s(dir);
    s.store.setEventObserver([&](KeyValueStore::Event e) { heard.push_back(e); });
    EXPECT_EQ(s.store.getInteger("LEVEL", 1), 1);
    EXPECT_EQ(s.store.getInteger("MONEY", 0), std::get<int32_t>(older["MONEY"]));
    EXPECT_EQ(heard, (std::vector<KeyValueStore::Event>{KeyValueStore::Event::RestoredFromBackup,
                                                        KeyValueStore::Event::SomeResetToDefaults}));
    EXPECT_TRUE(fs::exists(backup + ".corrupt-0"));
}
