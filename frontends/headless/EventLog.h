// The runner's event log: JSON Lines, one object a line, each with "frame" and
// "type" first, in the order things happen. Frames are numbered from 1; input
// given between frames F-1 and F, and whatever happens while frame F runs, has F.
#pragma once

#include <cstdint>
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

    // Writes the log to `path`: a new file, or with `replace` an existing plain file
    // emptied, never through a link ("-": standard output); false and why. Without a
    // file the log is kept in memory (tests read text()), up to memoryLimit.
    bool open(const std::string& path, bool replace, std::string& error);
    // The open file's descriptor (-1 when none), to tell it from the others a run names.
    int descriptor() const;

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
    // What the log may hold in memory; past it nothing more is kept and
    // overMemoryLimit() says so.
    std::size_t memoryLimit = SIZE_MAX;
    bool overMemoryLimit() const { return overLimit_; }
    // Why the file could not be written, from the first write that failed (a full
    // disk); nothing more is written to it after that.
    const std::string& failure() const { return failure_; }
    std::uint64_t bytesWritten() const { return written_; }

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
    std::string path_;
    long frame_ = 1;
    std::string memory_;
    bool overLimit_ = false;
    std::string failure_;
    std::uint64_t written_ = 0;
};

}  // namespace headless
