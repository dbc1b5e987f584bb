/*
 * Loads a script into a string and reports failure as text, an empty result meaning success.
 * Standard input and named pipes are read to end of input, waiting on the writer; every other path
 * goes to the engine's file reader under the same limit. Both routes share one exit that clears
 * the text on error.
 */
#include "ScriptFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/ReadFile.h"

namespace headless {

namespace {

std::string readPipe(int fd, std::string& text, std::size_t maxBytes) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt a blocking read with nothing wrong; giving up would lose the
        // script.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) return {};
        // Checked before appending, so exactly maxBytes is accepted.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            return "larger than the " + engine::platform::describeSize(maxBytes) + " a script may be";
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string readScriptFile(const std::string& path, std::string& text, std::size_t maxBytes) {
    text.clear();
    std::string error;
    struct stat st;
    if (path == "-") {
        error = readPipe(STDIN_FILENO, text, maxBytes);
    } else if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        // A pipe is how a script is made on the fly (`--script <(...)`): waiting
        // for its writer is what the user asked for.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::strerror(errno);
        error = readPipe(fd, text, maxBytes);
        ::close(fd);
    } else {
        engine::platform::readFile(path, maxBytes, text, error);
    }
    if (!error.empty()) text.clear();
    return error;
}

}  // namespace headless
