#include "engine/platform/WriteFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/platform/ReadFile.h"

namespace engine::platform {

namespace {

constexpr int kTemporaryTries = 100;

std::string errnoText(int err) { return std::strerror(err); }

// A descriptor closed when it goes; a failed close there only follows a failure.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Writes all of `bytes` to `fd` and closes it (close can be where a delayed write
// error shows); "" or why not.
std::string writeAndClose(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return "cannot write (" + errnoText(err) + ")";
        }
        done += std::size_t(n);
    }
    if (::close(fd) != 0) return "cannot write (" + errnoText(errno) + ")";
    return {};
}

// A new file beside `name` in `dir` (AT_FDCWD for a plain path) that nobody else can
// have: this process's, made with O_EXCL and never through a link. -1 and errno.
int createTemporary(int dir, const std::string& name, std::string& temp) {
    for (int n = 0; n < kTemporaryTries; ++n) {
        temp = name + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        const int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Puts `temp` at `name` only if nothing is there, so a file or link that came in
// the meantime is never replaced: an atomic rename that refuses to replace where
// the system has one, else a hard link (which never replaces) and the temporary's
// removal.
int placeNew(int dir, const std::string& temp, const std::string& name) {
#if defined(RENAME_NOREPLACE) && defined(__GLIBC__)
    if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (::linkat(dir, temp.c_str(), dir, name.c_str(), 0) != 0) return -1;
    ::unlinkat(dir, temp.c_str(), 0);
    return 0;
}

const char* kindOf(mode_t mode) { return S_ISLNK(mode) ? "a link" : S_ISREG(mode) ? "a file" : describeFileKind(mode); }

}  // namespace

std::string writeFileWhole(const std::string& path, std::string_view bytes) {
    std::string temp;
    const int fd = createTemporary(AT_FDCWD, path, temp);
    if (fd < 0) return "cannot create " + temp + " (" + errnoText(errno) + ")";
    if (std::string why = writeAndClose(fd, bytes); !why.empty()) {
        ::unlink(temp.c_str());
        return why + " " + temp;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return "cannot rename " + temp + " to " + path + " (" + errnoText(err) + ")";
    }
    return {};
}

int openOutputFile(const std::string& path, bool replace, std::string& error) {
    // Without O_NONBLOCK a FIFO would hold the open until someone reads it.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (replace ? 0 : O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST) error = "it is there already (--force replaces it)";
        else if (err == ELOOP) error = "it is a link, which is never followed";
        else if (err == ENXIO) error = "it is a FIFO or a socket, not a plain file";
        else error = "cannot open it (" + errnoText(err) + ")";
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = std::string("it is ") + (S_ISREG(st.st_mode) ? "not readable" : describeFileKind(st.st_mode)) +
                ", not a plain file";
        ::close(fd);
        return -1;
    }
    // Emptied only now that it is known to be a plain file.
    if ((replace && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = "cannot write it (" + errnoText(errno) + ")";
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sameFile(int a, int b) {
    struct stat sa {
    }, sb{};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string FolderWriter::refusal(const std::string& name) {
    if (!staysInFolder(name)) return "an absolute name, a '..' step or a drive would leave it";
    if (name.back() == '/') return "it names a folder";
    return {};
}

std::string FolderWriter::write(const std::string& name, std::string_view bytes) {
    if (std::string why = refusal(name); !why.empty()) return why;
    std::vector<std::string> steps;
    for (std::size_t at = 0; at <= name.size();) {
        std::size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        std::string step = name.substr(at, end - at);
        if (!step.empty() && step != ".") steps.push_back(std::move(step));
        at = end + 1;
    }
    if (steps.empty()) return "it names the data folder itself";
    std::string key;  // the same file however it is spelt
    for (const std::string& s : steps) key += (key.empty() ? "" : "/") + s;
    const std::string leaf = steps.back();
    steps.pop_back();

    auto dir = std::make_unique<Fd>(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir->fd < 0) return "cannot open the data folder (" + errnoText(errno) + ")";
    std::string walked;
    for (const std::string& step : steps) {
        walked += step + "/";
        auto next =
            std::make_unique<Fd>(::openat(dir->fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next->fd < 0) {
            const int err = errno;
            if (err == ELOOP || err == ENOTDIR) return walked + " is a link or not a folder";
            return "cannot enter " + walked + " (" + errnoText(err) + ")";
        }
        dir = std::move(next);
    }

    struct stat there {};
    bool exists = ::fstatat(dir->fd, leaf.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return "cannot look at it (" + errnoText(errno) + ")";
    auto mine = made_.find(key);
    const bool ours = exists && mine != made_.end() && S_ISREG(there.st_mode) && there.st_dev == mine->second.dev &&
                      there.st_ino == mine->second.ino;
    if (exists && !ours) return std::string(kindOf(there.st_mode)) + " is there already, not made by this run";

    std::string temp;
    const int fd = createTemporary(dir->fd, leaf, temp);
    if (fd < 0) return "cannot create " + temp + " (" + errnoText(errno) + ")";
    struct stat made {};
    ::fstat(fd, &made);
    if (std::string why = writeAndClose(fd, bytes); !why.empty()) {
        ::unlinkat(dir->fd, temp.c_str(), 0);
        return why;
    }
    const int placed = ours ? ::renameat(dir->fd, temp.c_str(), dir->fd, leaf.c_str()) : placeNew(dir->fd, temp, leaf);
    if (placed != 0) {
        const int err = errno;
        ::unlinkat(dir->fd, temp.c_str(), 0);
        if (err == EEXIST) return "something is there already, not made by this run";
        return "cannot put it in place (" + errnoText(err) + ")";
    }
    made_[key] = {made.st_dev, made.st_ino};
    return {};
}

}  // namespace engine::platform
