#include "ScriptRecorder.h"

#include <cerrno>
#include <cstring>

namespace desktop {

ScriptRecorder::~ScriptRecorder() {
    if (file_) std::fclose(file_);
}

bool ScriptRecorder::open(const std::string& path, unsigned seed, const std::map<std::string, bool>& host,
                          const std::map<std::string, engine::storage::StoreValue>& profile, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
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
        const int32_t i = b ? int32_t(*b) : std::get<int32_t>(value);
        line(headless::formatCommand(headless::StoreSetting{key, b != nullptr, i}));
    }
    return true;
}

void ScriptRecorder::line(const std::string& text) {
    if (!file_) return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
}

void ScriptRecorder::flushWaits() {
    if (pendingWaits_ > 0) line(headless::formatCommand(headless::Wait{int(pendingWaits_)}));
    pendingWaits_ = 0;
}

void ScriptRecorder::command(const headless::Command& command) {
    flushWaits();
    line(headless::formatCommand(command));
    // On disk at once: a session that crashes is the one a bug report needs.
    if (file_) std::fflush(file_);
}

void ScriptRecorder::finish(const std::string& finalRecordJson) {
    if (!file_) return;
    flushWaits();
    line("# final " + finalRecordJson);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace desktop
