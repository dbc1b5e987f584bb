// Every file call a save makes, failed in turn: with ENOSPC and EIO, once and for good.
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "StoreFixtures.h"

using namespace storetest;
namespace fs = std::filesystem;
namespace format = engine::storage::format;

namespace {

const char* kOps[] = {"open", "write", "fsync", "close", "link", "rename"};

// A directory holding profile 2, with profile 1 as its backup.
std::string preparedDir() {
    std::string dir = testsupport::makeTempDir("store-fault");
    saveProfile(dir, 1);
    saveProfile(dir, 2);
    return dir;
}

// How often a save from the prepared state calls each op.
std::map<std::string, int> callsOfOneSave(bool hardLinks) {
    std::string dir = preparedDir();
    FaultyOps counting;
    counting.noHardLinks = !hardLinks;
    Session s(dir, &counting);
    s.store.values();
    counting.arm("", -1, 0, false);
    put(s.store, profileFor(3));
    EXPECT_TRUE(s.store.flush());
    return counting.calls;
}

}  // namespace

// With hard links the backup is a link to the old file; without, a copy of it: both
// paths are failed call by call.
class StoreFaults : public ::testing::TestWithParam<bool> {};

TEST_P(StoreFaults, EveryFailingCallIsReportedAndLosesNothing) {
    const bool hardLinks = GetParam();
    const std::map<std::string, int> calls = callsOfOneSave(hardLinks);
    int cases = 0;
    for (const char* op : kOps) {
        ASSERT_GT(calls.count(op) ? calls.at(op) : 0, 0) << op << " is never called by a save";
        for (int index = 0; index < calls.at(op); ++index) {
            for (int err : {ENOSPC, EIO}) {
                for (bool persistent : {false, true}) {
                    std::string name = std::string(op) + "#" + std::to_string(index) + " " + std::strerror(err) +
                                       (persistent ? " for good" : " once");
                    SCOPED_TRACE(name);
                    std::string dir = preparedDir();
                    std::string main = dir + "/profile.store";
                    FaultyOps ops;
                    ops.noHardLinks = !hardLinks;
                    LogCatcher log;
                    Session s(dir, &ops);
                    s.store.values();
                    ops.arm(op, index, err, persistent);
                    put(s.store, profileFor(3));
                    bool saved = s.store.flush();
                    ASSERT_GE(ops.injected, 1);
                    ++cases;

                    // Closing the directory after its fsync is the one call whose failure costs nothing.
                    if (saved) {
                        EXPECT_TRUE(std::string(op) == "close") << "a failure went unnoticed";
                        EXPECT_TRUE(log.errors.empty()) << log.all();
                    } else {
                        EXPECT_TRUE(log.said(std::strerror(err))) << log.all();
                    }
                    EXPECT_FALSE(fs::exists(engine::storage::temporaryFor(main)))
                        << "a failed save cleans up after itself";

                    {
                        LogCatcher loadLog;
                        auto loaded = counterOf(loadValues(dir));
                        ASSERT_TRUE(loaded) << "not one whole profile";
                        EXPECT_TRUE(loadLog.errors.empty()) << loadLog.all();
                        if (!saved && *loaded == 3) {
                            EXPECT_TRUE(log.said("may not survive a power loss")) << log.all();
                        } else if (!saved) {
                            EXPECT_EQ(*loaded, 2);
                        }
                        auto backup = counterOf(format::decode(readFile(main + ".bak")).values);
                        ASSERT_TRUE(backup);
                        EXPECT_TRUE(*backup == 1 || *backup == 2) << *backup;
                    }

                    // The game goes on: the next save, with the disk well again, works.
                    ops.disarm();
                    put(s.store, profileFor(4));
                    EXPECT_TRUE(s.store.flush()) << log.all();
                    EXPECT_EQ(counterOf(loadValues(dir)), 4);
                    auto backup = counterOf(format::decode(readFile(main + ".bak")).values);
                    EXPECT_TRUE(backup == 2 || backup == 3);
                }
            }
        }
    }
    std::printf("store faults (%s): %d injected-fault cases\n", hardLinks ? "hard links" : "copied backup", cases);
}

INSTANTIATE_TEST_SUITE_P(Backup, StoreFaults, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "HardLink" : "Copy"; });

TEST(StoreReadFaults, FailingReadsAreReportedAndTheFileKept) {
    // An unreadable main file is not data to overwrite: it is kept aside like a damaged one.
    for (const char* op : {"open", "read"}) {
        SCOPED_TRACE(op);
        std::string dir = preparedDir();
        struct ReadFaults : FaultyOps {
            ssize_t read(int fd, void* d, size_t n) override {
                int c = calls["read"]++;
                if (op == "read" && c == index) {
                    errno = err;
                    return -1;
                }
                return FileOps::read(fd, d, n);
            }
        } ops;
        ops.arm(op, 0, EIO, false);
        LogCatcher log;
        {
            Session s(dir, &ops);
            EXPECT_EQ(s.store.values(), profileFor(1)) << "the backup stands in";
        }
        EXPECT_TRUE(log.said("Input/output error")) << log.all();
        EXPECT_EQ(counterOf(format::decode(readFile(dir + "/profile.store.corrupt-0")).values), 2);
    }
}
