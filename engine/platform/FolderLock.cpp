/*
 * Takes an exclusive flock on a file in the data folder without waiting, and keeps the descriptor
 * open for the object's life. The constructor leaves either a held lock or a reason in error_, and
 * each failure after the open closes the descriptor first.
 */
#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::platform {

FolderLock::FolderLock(const std::string& folder) {
    const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + kFileName;
    // O_NOFOLLOW refuses a link in the file's place, O_NONBLOCK keeps a FIFO from stalling the
    // open, and O_CLOEXEC stops a program started by exec from inheriting the descriptor and so
    // keeping the lock alive.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error_ = "cannot use the lock file " + path + " (" + std::strerror(errno) + ")";
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "the lock file " + path + " is not a plain file";
        ::close(fd);
        return;
    }
    // Set before the lock is tried, so the loser also has the key of the file it shares with the
    // holder.
    key_ = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            another_ = true;
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            std::string pid(text, n > 0 ? size_t(n) : 0);
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            // The content is shown only if it is all digits; the holder may not have written its
            // id yet.
            const bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
            error_ = "another game is using the data folder " + folder + (digits ? " (process " + pid + ")" : "");
        } else {
            error_ = "cannot lock " + path + " (" + std::strerror(err) + ")";
        }
        ::close(fd);
        return;
    }
    // Only a hint for the messages of the next one to try: whatever fails here,
    // the lock itself holds.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor; the file stays for the next game
}

}  // namespace engine::platform
