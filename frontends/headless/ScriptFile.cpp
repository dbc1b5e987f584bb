#include "ScriptFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace headless {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string readAll(int fd, std::string& text, std::size_t maxBytes) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) return {};
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            return "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string readScriptFile(const std::string& path, std::string& text, std::size_t maxBytes) {
    text.clear();
    if (path == "-") return readAll(STDIN_FILENO, text, maxBytes);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    // A pipe is how a script is generated on the fly: waiting for its writer is what
    // the user asked for. A regular file must still be one once it is open.
    const bool pipe = S_ISFIFO(st.st_mode);
    if (!pipe && !S_ISREG(st.st_mode)) return std::string(kindOf(st.st_mode)) + ", not a script file";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (pipe ? 0 : O_NONBLOCK));
    if (fd < 0) return std::strerror(errno);
    std::string error;
    if (::fstat(fd, &st) != 0) error = std::strerror(errno);
    else if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) error = std::string(kindOf(st.st_mode)) + ", not a script file";
    else error = readAll(fd, text, maxBytes);
    ::close(fd);
    if (!error.empty()) text.clear();
    return error;
}

}  // namespace headless
