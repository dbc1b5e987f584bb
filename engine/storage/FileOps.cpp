/*
 * Forwards each call to the POSIX function of the same name, leaving errno for the caller to read.
 */
#include "engine/storage/FileOps.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace engine::storage {

int FileOps::open(const std::string& path, int flags, mode_t mode) {
    // Close-on-exec is added to whatever flags are asked for, so a program started by exec does
    // not inherit the descriptor.
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}
int FileOps::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int FileOps::fcntl(int fd, int cmd, int arg) { return ::fcntl(fd, cmd, arg); }
ssize_t FileOps::read(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
ssize_t FileOps::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int FileOps::unlink(const std::string& path) { return ::unlink(path.c_str()); }

bool FileOps::exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling one counts. Errors other than ENOENT count as
    // taken too, which keeps moveAside() from renaming over something it could not see.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

FileOps& systemFileOps() {
    static FileOps ops;
    return ops;
}

}  // namespace engine::storage
