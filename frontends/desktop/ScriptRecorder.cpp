/*
 * Writes a session as script lines, with the starting state first and then commands separated by
 * waits. Stepped frames are only counted until a command or the end turns the count into one wait
 * line, which keeps each command at its frame. The first write error is kept in failure_ and
 * silences later lines. open() must succeed before commands are recorded, and finish() writes the
 * closing record and closes the file.
 */
#include "ScriptRecorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/WriteFile.h"

namespace desktop {

ScriptRecorder::~ScriptRecorder() {
    if (file_) std::fclose(file_);
}

bool ScriptRecorder::open(const std::string& path, bool replace, unsigned seed, const std::map<std::string, bool>& host,
                          const std::map<std::string, engine::storage::StoreValue>& profile, std::string& error) {
    path_ = path;
    const int fd = engine::platform::openOutputFile(path, replace, error);
    file_ = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!file_) {
        // When fdopen fails it has not taken over the descriptor, so it is closed here.
        if (fd >= 0) ::close(fd);
        error = "cannot write the recording " + path + ": " + (fd < 0 ? error : std::strerror(errno));
        return false;
    }
    line("# A desktop session of fuwarika; replay it with: fuwarika-headless --script FILE");
    line(headless::formatCommand(headless::Seed{seed}));
    for (const auto& [method, value] : host) line(headless::formatCommand(headless::HostAnswer{method, value}));
    for (const auto& [key, value] : profile) {
        // The game's keys are plain words; anything else is none of its profile.
        if (key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-") !=
            std::string::npos)
            continue;
        const bool* b = std::get_if<bool>(&value);
        // A bool is written as 1 or 0 with the flag beside it, so a replay can tell true from the
        // integer 1.
        const int32_t i = b ? int32_t(*b) : std::get<int32_t>(value);
        line(headless::formatCommand(headless::StoreSetting{key, b != nullptr, i}));
    }
    // The start of the session on disk now, or a full disk said now.
    flush();
    if (!failure_.empty()) error = failure_;
    return failure_.empty();
}

// Returns -1 while no file is open.
int ScriptRecorder::descriptor() const { return file_ ? ::fileno(file_) : -1; }

void ScriptRecorder::line(const std::string& text) {
    if (!file_ || !failure_.empty()) return;
    if (std::fputs(text.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) fail();
}

void ScriptRecorder::flush() {
    if (file_ && failure_.empty() && std::fflush(file_) != 0) fail();
}

// Reads errno, so it has to run straight after the call that failed.
void ScriptRecorder::fail() { failure_ = "cannot write the recording " + path_ + " (" + std::strerror(errno) + ")"; }

// Three frame() calls and then a touch give one Wait of 3 before the touch; with no frames
// counted, no line is written.
void ScriptRecorder::flushWaits() {
    if (pendingWaits_ > 0) line(headless::formatCommand(headless::Wait{int(pendingWaits_)}));
    pendingWaits_ = 0;
}

void ScriptRecorder::command(const headless::Command& command) {
    flushWaits();
    line(headless::formatCommand(command));
    // On disk at once: a session that crashes is the one a bug report needs.
    flush();
}

void ScriptRecorder::finish(const std::string& finalRecordJson) {
    if (!file_) return;
    // Frames stepped after the last command still become a wait, so the replay runs as long as the
    // session did.
    flushWaits();
    line("# final " + finalRecordJson);
    flush();
    // fclose can report a late write error, but an earlier failure keeps its message.
    if (std::fclose(file_) != 0 && failure_.empty()) fail();
    // Cleared so that the destructor does not close the file a second time.
    file_ = nullptr;
}

}  // namespace desktop
