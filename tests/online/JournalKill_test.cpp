// A game killed (kill -9) while its journal writes loses no finished piece: a child
// process records a chain of long pieces as a session does, saying each one it has
// finished writing; killed at random moments, again and again, every piece it said
// is whole on the next start and the chain goes on from there.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "Journal.h"
#include "game/data/ProfileValues.h"
#include "support/Paths.h"

namespace {

using online::Journal;

journal::Piece longPiece(int64_t seq, size_t saves) {
    journal::Piece p;
    p.rules = journal::kJournalRules;
    p.seq = seq;
    const ProfileValues& v = defaultProfileValues();
    p.startProfile = engine::storage::StoreValues(v.begin(), v.end());
    p.startRandom.state.r.fill(uint32_t(seq));
    p.frames = 60'000;
    // A busy session: about half a megabyte of touches.
    for (int i = 0; i < 15'000; ++i)
        p.events.push_back(
            {i * 4, journal::JournalEvent::Move, i % 3, 100.25f + float(i % 500), 300.5f + float(i % 333)});
    for (size_t i = 0; i < saves; ++i) {
        journal::SaveFigures s;
        s.scene = "ResultScene";
        s.values = p.startProfile;
        s.values["MONEY"] = int32_t(seq * 1000 + int64_t(i));
        s.random.r.fill(uint32_t(seq * 10 + int64_t(i)));
        p.saves.push_back(s);
    }
    return p;
}

// A disk that takes its time: small writes with a pause between, so kills land in
// the middle of a file as well as between files.
struct SlowDiskOps : engine::storage::FileOps {
    ssize_t write(int fd, const void* data, std::size_t size) override {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        return FileOps::write(fd, data, std::min<std::size_t>(size, 8 << 10));
    }
};

// Records pieces from the journal's head on, two saves each, telling `out` "seq saves" once each is written.
[[noreturn]] void recordForever(const std::string& data, int out) {
    SlowDiskOps slow;
    Journal j(data, &slow);
    if (!j.player())
        j.begin({"1", "ふわふわ桃 #1", "verified"}, {0, longPiece(1, 1).startProfile, journal::ChainRandom{7u, {}}});
    for (int64_t seq = j.head()->seq + 1;; ++seq) {
        for (size_t saves = 1; saves <= 2; ++saves) {
            j.record(longPiece(seq, saves));
            const std::string line = std::to_string(seq) + " " + std::to_string(saves) + "\n";
            if (write(out, line.data(), line.size()) < 0) _exit(1);
        }
        j.sessionEnded();
    }
}

TEST(JournalKill, AKillMidWriteLosesNoFinishedPiece) {
    const std::string data = testsupport::makeTempDir("journal-kill");
    std::mt19937 gen(2027);
    int64_t finished = 0;
    size_t finishedSaves = 0;
    int midWrite = 0;
    for (int round = 0; round < 12; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            recordForever(data, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Once it has written something (however loaded the machine), at any moment after.
        std::string said;
        char buf[4096];
        for (ssize_t n; said.find('\n') == std::string::npos && (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
            said.append(buf, size_t(n));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40'000)(gen)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // What it said it had finished, up to the kill.
        for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
        close(pipeFds[0]);
        for (size_t at = 0, end; (end = said.find('\n', at)) != std::string::npos; at = end + 1) {
            long long seq = 0;
            size_t saves = 0;
            ASSERT_EQ(std::sscanf(said.substr(at, end - at).c_str(), "%lld %zu", &seq, &saves), 2);
            finished = seq;
            finishedSaves = saves;
        }

        // A kill in the middle of a write leaves its temporary file behind.
        midWrite += std::filesystem::exists(data + "/journal/piece-" + std::to_string(finished + (finishedSaves == 2)) +
                                            ".json.tmp");
        Journal j(data);
        SCOPED_TRACE(testing::Message() << "round " << round << ", finished " << finished << "/" << finishedSaves);
        EXPECT_TRUE(j.problem().empty()) << j.problem();
        ASSERT_TRUE(j.player());
        // Nothing it finished is missing, and what came after (if anything) is whole.
        ASSERT_GE(j.head()->seq, finished);
        if (j.head()->seq == finished) {
            EXPECT_GE(std::get<int32_t>(j.head()->profile.at("MONEY")),
                      int32_t(finished * 1000) + int32_t(finishedSaves) - 1);
        }
        EXPECT_EQ(j.waiting(), size_t(j.head()->seq));  // every piece of the chain, none lost on the way
    }
    std::printf("kills in the middle of a write: %d of 12\n", midWrite);
    EXPECT_GT(finished, 1) << "the child got somewhere";
}

}  // namespace
