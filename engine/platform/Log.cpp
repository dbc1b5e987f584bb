/*
 * Sends each message to the current sink, or to stderr when none is set, and counts errors on the
 * way. One mutex guards the sink, the seen keys and the count, and is never held while a sink
 * runs.
 */
#include "engine/platform/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace engine::log {

namespace {
// The audio device thread may report too, so the log is the one locked thing.
std::mutex& mutex() {
    // Built on first use, so logging also works from the constructors of other files' static
    // objects.
    static std::mutex m;
    return m;
}
Sink& sink() {
    static Sink s;
    return s;
}
std::set<std::string>& seen() {
    static std::set<std::string> s;
    return s;
}
int errors = 0;

}  // namespace

void toStderr(Level level, const std::string& tag, const std::string& message) {
    // Indexed by Level, so the order must match the enum.
    static const char* names[] = {"debug", "info", "error"};
    std::fprintf(stderr, "[%s] %s: %s\n", names[static_cast<int>(level)], tag.c_str(), message.c_str());
}

void write(Level level, const std::string& tag, const std::string& message) {
    Sink s;
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (level == Level::Error) ++errors;
        // Copied so the call happens unlocked: a sink may itself log or call setSink() without
        // deadlock.
        s = sink();
    }
    if (s) s(level, tag, message);
    else toStderr(level, tag, message);
}

void errorOnce(const std::string& key, const std::string& tag, const std::string& message) {
    {
        std::lock_guard<std::mutex> lock(mutex());
        // The inner block releases the mutex before write(), which locks it again; std::mutex is
        // not recursive.
        if (!seen().insert(key).second) return;
    }
    write(Level::Error, tag, message);
}

void resetOnce() {
    std::lock_guard<std::mutex> lock(mutex());
    seen().clear();
}

Sink setSink(Sink s) {
    std::lock_guard<std::mutex> lock(mutex());
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

int errorCount() {
    std::lock_guard<std::mutex> lock(mutex());
    return errors;
}

void resetErrorCount() {
    std::lock_guard<std::mutex> lock(mutex());
    errors = 0;
}

}  // namespace engine::log
