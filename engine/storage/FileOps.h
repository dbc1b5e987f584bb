// The few file-system calls the store makes, behind one seam so a test can fail any
// of them (a full disk, an I/O error, a crash between two steps). The default
// implementation is the plain POSIX call; nothing here retries or reports.
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace engine::storage {

class FileOps {
public:
    virtual ~FileOps() = default;

    // Each behaves as the POSIX call of the same name: -1 (or false) with errno set
    // on failure.
    virtual int open(const std::string& path, int flags, mode_t mode);
    virtual int fstat(int fd, struct stat* st);
    virtual int fcntl(int fd, int cmd, int arg);
    virtual ssize_t read(int fd, void* data, std::size_t size);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int link(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    // Whether anything (a file, a directory, a dangling link) has this name.
    virtual bool exists(const std::string& path);
};

// The process-wide POSIX implementation.
FileOps& systemFileOps();

}  // namespace engine::storage
