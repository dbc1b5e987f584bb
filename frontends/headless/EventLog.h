// The runner's event log: JSON Lines, one object a line, each with "frame" and
// "type" first, in the order things happen. Frames are numbered from 1; input
// given between frames F-1 and F, and whatever happens while frame F runs, has F.
#pragma once

#include <cstdio>
#include <deque>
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

    // A record some of whose fields are known only later (a picture still being
    // written): it keeps its place, and the records after it wait in memory until
    // `finish` has added them. finish(record, wait) answers false while it cannot
    // yet; with wait true it must.
    using Finish = std::function<bool(Json& record, bool wait)>;
    void eventLater(const std::string& type, const Json& fields, Finish finish);
    // Writes what no unfinished record holds back any more; with wait, everything.
    void settle(bool wait);

    const std::string& text() const { return memory_; }
    // Told of every record as it is written (benchmarks time the scenes with it).
    std::function<void(const Json&)> listener;
    bool keepInMemory = false;
    // Without a file: records go to the listener only (a long replay keeps no text).
    bool discard = false;

private:
    struct Held {
        Json record;
        Finish finish;  // empty: complete already
        bool raw = false;
    };
    Json stamped(const std::string& type, const Json& fields) const;
    void put(Held held);
    void write(const Held& held);
    void writeLine(const std::string& line);
    std::deque<Held> held_;
    std::FILE* file_ = nullptr;
    long frame_ = 1;
    std::string memory_;
};

}  // namespace headless
