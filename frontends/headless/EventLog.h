// The runner's event log: JSON Lines, one object a line, each with "frame" and
// "type" first, in the order things happen. Frames are numbered from 1; input
// given between frames F-1 and F, and whatever happens while frame F runs, has F.
#pragma once

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace headless {

using Json = nlohmann::ordered_json;

class EventLog {
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Opens (truncates) the file; false if it can't be written. Without a file the
    // log is kept in memory only (tests read lines()).
    bool open(const std::string& path);

    // The frame events are stamped with: frames completed + 1.
    void setFrame(long frame) { frame_ = frame; }
    long frame() const { return frame_; }

    // Writes {"frame":F,"type":type, ...fields}.
    void event(const std::string& type, const Json& fields);
    // Writes an object as given (the final record has its own key order).
    void raw(const Json& object);

    const std::string& text() const { return memory_; }
    // Told of every record as it is written (benchmarks time the scenes with it).
    std::function<void(const Json&)> listener;
    bool keepInMemory = false;

private:
    void writeLine(const std::string& line);
    std::FILE* file_ = nullptr;
    long frame_ = 1;
    std::string memory_;
};

}  // namespace headless
