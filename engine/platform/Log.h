// The engine's log: debug lines under a tag, and errors reported once per key so a
// missing asset asked for every frame is said once. The sink is replaceable so tests
// and front ends can read or redirect it.
#pragma once

#include <functional>
#include <string>

namespace engine::log {

enum class Level { Debug, Info, Error };

using Sink = std::function<void(Level, const std::string& tag, const std::string& message)>;

void write(Level level, const std::string& tag, const std::string& message);
inline void debug(const std::string& tag, const std::string& m) { write(Level::Debug, tag, m); }
inline void info(const std::string& tag, const std::string& m) { write(Level::Info, tag, m); }
inline void error(const std::string& tag, const std::string& m) { write(Level::Error, tag, m); }

// Reports an error the first time `key` is seen (per process, until resetOnce()).
void errorOnce(const std::string& key, const std::string& tag, const std::string& message);
void resetOnce();

// Replaces the sink (stderr by default); returns the previous one. An empty sink
// restores the default.
Sink setSink(Sink sink);
// The default sink ("[level] tag: message" on stderr), for a sink that also wants it.
void toStderr(Level level, const std::string& tag, const std::string& message);

// Number of errors written since start or since the last call of resetErrorCount().
int errorCount();
void resetErrorCount();

}  // namespace engine::log
