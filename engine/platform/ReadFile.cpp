#include "engine/platform/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine::platform {
namespace {

std::string errnoText(int err) { return std::strerror(err); }

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }  // nothing was written, so a failed close loses nothing
};

template <class Bytes>
bool readInto(const std::string& path, std::size_t maxBytes, Bytes& out, std::string& error) {
    out.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open (" + errnoText(errno) + ")";
        return false;
    }
    Descriptor closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "cannot read its size (" + errnoText(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("is ") + describeFileKind(st.st_mode) + ", not a regular file";
        return false;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) {
        // Exact bytes where rounding would make the two sizes read the same.
        std::string actual = describeSize(size), limit = describeSize(maxBytes);
        if (actual == limit) actual = std::to_string(size) + " bytes";
        error = "is " + actual + ", larger than the " + limit + " a file of its kind may be";
        return false;
    }
    // Plain blocking reads from here on: some file systems answer EAGAIN to a
    // non-blocking read of a regular file.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    out.resize(std::size_t(size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read (" + errnoText(errno) + ")";
            out.clear();
            return false;
        }
        if (n == 0) break;  // shrank since fstat: what is there is the file
        got += std::size_t(n);
    }
    out.resize(got);
    return true;
}

}  // namespace

bool readFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    return readInto(path, maxBytes, out, error);
}

bool readFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    return readInto(path, maxBytes, out, error);
}

const char* describeFileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string describeSize(std::uint64_t bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string number = text;
    // Whole numbers stay whole ("4 MiB"); others keep one decimal ("1.5 GiB").
    if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0) number.resize(number.size() - 2);
    return number + " " + kUnits[unit];
}

bool staysInFolder(const std::string& file) {
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string::npos ||
        file.find(':') != std::string::npos)
        return false;
    for (std::size_t start = 0; start <= file.size();) {
        std::size_t end = file.find('/', start);
        if (end == std::string::npos) end = file.size();
        if (file.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace engine::platform
