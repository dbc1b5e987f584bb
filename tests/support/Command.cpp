/*
 * Reads a shell command's merged output through a pipe until it ends, then collects its status.
 */
#include "support/Command.h"

#include <sys/wait.h>

#include <cstdio>

namespace testsupport {

CommandResult runCommand(const std::string& line) {
    CommandResult r;
    FILE* out = popen((line + " 2>&1").c_str(), "r");
    if (!out) {
        r.said = "popen failed";
        return r;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) r.said += buffer;
    const int status = pclose(out);
    // Signal 9 gives 137; a status of neither kind gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return r;
}

}  // namespace testsupport
