/*
 * Runs FileOps calls in sequence, stops at the first failure that matters and returns it as an
 * IoError, with the descriptor closed on each path. Errors are built before that close, which may
 * change errno. writeAndSync() makes a file's bytes durable; syncDirectory(), called after a
 * rename, does the same for the directory entry.
 */
#include "engine/storage/DurableIo.h"

#include "engine/platform/ReadFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace engine::storage {

namespace {

IoError makeError(const char* op, const std::string& path, int err) { return IoError{op, path, err, {}}; }

}  // namespace

std::string IoError::describe() const {
    return "cannot " + op + " " + path + ": " + (detail.empty() ? std::generic_category().message(err) : detail);
}

ReadResult readWholeFile(FileOps& ops, const std::string& path, std::size_t maxBytes) {
    ReadResult result;
    int fd = ops.open(path, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) {
        // The status starts as Missing, so returning the untouched result reports just that.
        if (errno == ENOENT) return result;
        result.status = ReadResult::Status::Failed;
        result.error = makeError("open", path, errno);
        // What open says of a socket ("No such device or address") names no cause.
        if (errno == ENXIO) result.error.detail = "a socket or a missing device, not a regular file";
        return result;
    }
    struct stat st;
    const bool statted = ops.fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        result.status = ReadResult::Status::Failed;
        if (statted)
            result.error =
                IoError{"read", path, 0,
                        std::string("it is ") + platform::describeFileKind(st.st_mode) + ", not a regular file"};
        else result.error = makeError("fstat", path, errno);
        ops.close(fd);
        return result;
    }
    // Plain blocking reads from here on: some file systems answer EAGAIN to a
    // non-blocking read of a regular file.
    const int flags = ops.fcntl(fd, F_GETFL, 0);
    if (flags != -1) ops.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    char buffer[4096];
    // Keeps up to one byte more than allowed. With maxBytes 100 an oversized file stops at 101
    // bytes, while one of exactly 100 goes round again and meets the end.
    while (result.bytes.size() <= maxBytes) {
        ssize_t n = ops.read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = ReadResult::Status::Failed;
            result.error = makeError("read", path, errno);
            // A failed read hands back no partial contents.
            result.bytes.clear();
            ops.close(fd);
            return result;
        }
        if (n == 0) break;
        std::size_t room = maxBytes + 1 - result.bytes.size();
        result.bytes.append(buffer, static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room);
    }
    ops.close(fd);  // a failed close after a read loses nothing
    result.status = ReadResult::Status::Ok;
    return result;
}

// After a failure a partly written file may remain at `path`; removing it is left to the caller.
std::optional<IoError> writeAndSync(FileOps& ops, const std::string& path, std::string_view bytes) {
    int fd = ops.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return makeError("open", path, errno);
    std::size_t done = 0;
    // A write may take fewer bytes than it was given, so the loop goes on from where it stopped.
    while (done < bytes.size()) {
        ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in for it.
            IoError e = makeError("write", path, n < 0 ? errno : EIO);
            ops.close(fd);
            return e;
        }
        done += static_cast<std::size_t>(n);
    }
    // Must succeed before the caller renames the file into place, or a power loss could leave the
    // new name on incomplete data.
    if (ops.fsync(fd) != 0) {
        IoError e = makeError("fsync", path, errno);
        ops.close(fd);
        return e;
    }
    // close can be where a delayed write error shows (network file systems).
    if (ops.close(fd) != 0) return makeError("close", path, errno);
    return std::nullopt;
}

std::optional<IoError> syncDirectory(FileOps& ops, const std::string& dir) {
    int fd = ops.open(dir, O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) return makeError("open", dir, errno);
    if (ops.fsync(fd) != 0) {
        IoError e = makeError("fsync", dir, errno);
        ops.close(fd);
        return e;
    }
    ops.close(fd);
    return std::nullopt;
}

// "a/b/c" gives "a/b". For "/c" the slash is at 0 and cutting there would leave an empty path,
// hence the case for the root.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace engine::storage
