// Files that trap a careless reader, for the file reader's tests and its loaders':
// a FIFO with no writer (a blocking open waits forever), a sparse file of any size
// (no disk space taken), and a way to run a read that fails the test instead of
// hanging it when the read blocks on a FIFO.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>

namespace filetraps {

inline void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

inline void makeSparse(const std::string& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, off_t(size)), 0) << path;
    ::close(fd);
}

// Runs `read`; if it is still running after a few seconds it is blocked on the
// FIFO at `fifo`: a writer opens and closes it so the read ends, and the test fails.
inline void runWithoutHanging(const std::string& fifo, const std::function<void()>& read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return done.get();
    ADD_FAILURE() << "the read blocked on " << fifo;
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    done.get();
}

}  // namespace filetraps
