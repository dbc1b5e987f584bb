// One game per data folder. Two games on one folder each keep the profile and the
// records they loaded and the last to save wins, so a game holds this lock for its
// whole life and a second one is told at once and does not start. The lock is an
// flock on <folder>/fuwarika.lock: the system drops it when the process ends,
// however it ends, so a crash leaves nothing to clean up, and the file's content
// (the holder's process id) is only ever a hint for messages.
#pragma once

#include <string>
#include <sys/types.h>

namespace engine::platform {

class FolderLock {
public:
    static constexpr const char* kFileName = "fuwarika.lock";

    // Takes the lock, or says why not (held()).
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Why not, for the user: another game has the folder (with its process id when
    // it wrote one), or the lock file cannot be made.
    const std::string& error() const { return error_; }
    // Another game holds the folder (not some failure of our own).
    bool heldByAnother() const { return another_; }
    // Names the lock's file for others (a raise request, DesktopGame): its device and
    // inode, the same for every process that opens it.
    std::string key() const { return key_; }

private:
    int fd_ = -1;
    bool another_ = false;
    std::string error_;
    std::string key_;
};

}  // namespace engine::platform
