// What the world does to the files behind the store's back: the profile deleted
// while the game runs, anything at all left at a temporary name, something that is
// not a file in place of the profile, and a good file holding a value of the wrong
// type. None of them may stop a save, hang a start, or pass without a report.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "StoreFixtures.h"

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
    void TearDown() override { alarm(0); }

    std::optional<int32_t> counterIn(const std::string& file) {
        return counterOf(format::decode(readFile(file)).values);
    }
};

// Makes something that is not a regular file at `path`.
void makeNonFile(const std::string& kind, const std::string& path) {
    if (kind == "directory") {
        fs::create_directory(path);
        writeFile(path + "/inside", "kept");
    } else if (kind == "FIFO") {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "socket") {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof addr.sun_path) << "socket path too long for this test";
        path.copy(addr.sun_path, path.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    } else if (kind == "link to a device") {
        fs::create_symlink("/dev/zero", path);
    }
}

const char* kNonFiles[] = {"directory", "FIFO", "socket", "link to a device"};

}  // namespace

TEST_F(StoreHazards, AProfileDeletedWhileTheGameRunsDoesNotStopTheSaves) {
    ASSERT_TRUE(saveProfile(dir, 1));
    ASSERT_TRUE(saveProfile(dir, 2));
    Session s(dir);
    ASSERT_EQ(s.store.values(), profileFor(2));
    fs::remove(main);  // a cleaner, a sync tool, a user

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
    const std::string temps[] = {main + ".tmp", backup + ".tmp"};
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

TEST_F(StoreHazards, AValueOfTheWrongTypeIsDamageEvenUnderAGoodChecksum) {
    ASSERT_TRUE(saveProfile(dir, 1));
    ASSERT_TRUE(saveProfile(dir, 2));  // profile 1 is the backup
    StoreValues wrong = profileFor(2);
    wrong["LEVEL"] = true;
    wrong["OPT_BGM"] = 5;
    const std::string bytes = *format::encode(wrong);
    writeFile(main, bytes);
    std::vector<KeyValueStore::Event> heard;
    {
        Session s(dir);
        s.store.setEventObserver([&](KeyValueStore::Event e) { heard.push_back(e); });
        EXPECT_EQ(s.store.getInteger("LEVEL", 1), 1);
        EXPECT_TRUE(s.store.getBool("OPT_BGM", true));
        EXPECT_EQ(s.store.getInteger("LEVEL", 1), 1);
        EXPECT_EQ(s.store.getInteger("MONEY", 0), std::get<int32_t>(wrong["MONEY"])) << "the rest of the file stands";
        EXPECT_TRUE(log.said("LEVEL as a boolean where an integer is expected")) << log.all();
        EXPECT_TRUE(log.said("OPT_BGM as an integer where a boolean is expected")) << log.all();
        EXPECT_EQ(log.errors.size(), 3u) << "each key once, the file once\n" << log.all();
        EXPECT_EQ(heard, std::vector<KeyValueStore::Event>{KeyValueStore::Event::ResetToDefaults});
        EXPECT_EQ(readFile(main + ".corrupt-0"), bytes) << "kept aside byte for byte";

        s.store.setInteger("LEVEL", 7);
        s.store.setBool("OPT_BGM", false);
        EXPECT_EQ(s.store.getInteger("LEVEL", 1), 7);
        ASSERT_TRUE(s.store.flush());
    }
    EXPECT_EQ(counterIn(backup), 1) << "the damaged file never becomes the backup";
    EXPECT_EQ(loadValues(dir).at("LEVEL"), StoreValue(7));
}
