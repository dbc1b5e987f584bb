/*
 * Records enter a queue and leave it from the front as lines of JSON, so one that still waits for
 * its fields holds back those added after it. event, raw and eventLater differ only in what they
 * queue; put then drains the queue as far as it can without waiting. The frame is stamped when a
 * record is queued, so a late one still shows the frame it belongs to.
 */
#include "EventLog.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/WriteFile.h"

namespace headless {

EventLog::~EventLog() {
    if (file_ && file_ != stdout) std::fclose(file_);
}

bool EventLog::open(const std::string& path, bool replace, std::string& error) {
    if (file_ && file_ != stdout) std::fclose(file_);
    file_ = nullptr;
    path_ = path;
    if (path == "-") {
        file_ = stdout;
        return true;
    }
    const int fd = engine::platform::openOutputFile(path, replace, error);
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error = std::strerror(errno);
        ::close(fd);
    }
    return file_ != nullptr;
}

int EventLog::descriptor() const { return file_ ? ::fileno(file_) : -1; }

Json EventLog::stamped(const std::string& type, const Json& fields) const {
    Json line;
    line["frame"] = frame_;
    line["type"] = type;
    // A field named "frame" or "type" replaces the stamped value but keeps its place. Null fields
    // add nothing.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    return line;
}

void EventLog::event(const std::string& type, const Json& fields) { put({stamped(type, fields), nullptr}); }

void EventLog::raw(const Json& object) { put({object, nullptr, true}); }

void EventLog::eventLater(const std::string& type, const Json& fields, Finish finish) {
    put({stamped(type, fields), std::move(finish)});
}

void EventLog::put(Held held) {
    held_.push_back(std::move(held));
    settle(false);
}

void EventLog::settle(bool wait) {
    while (!held_.empty()) {
        Held& next = held_.front();
        // A record that is not finished stays at the front and is asked again at the next settle.
        if (next.finish && !next.finish(next.record, wait)) return;
        // Taken off the queue before it is written, so a listener that logs in turn does not meet
        // this record again.
        const Held done = std::move(next);
        held_.pop_front();
        write(done);
    }
}

void EventLog::write(const Held& held) {
    // Bytes that are not valid UTF-8 come out as the replacement character; the default handler
    // would throw.
    writeLine(held.record.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (listener && !held.raw) listener(held.record);
}

void EventLog::writeLine(const std::string& line) {
    if (file_ && failure_.empty()) {
        // Flushed at once: a crash must not eat the events that led to it.
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF ||
            std::fflush(file_) != 0)
            failure_ = "cannot write the log " + path_ + " (" + std::strerror(errno) + ")";
        written_ += line.size() + 1;
    }
    if (overLimit_ || !(keepInMemory || (!file_ && !discard))) return;
    // The 1 is the newline: with a limit of 10 and 4 bytes held, a line of 5 fits and one of 6
    // does not. Once a line is refused, later ones are too, even short ones, so the text has no
    // gaps.
    if (memory_.size() + line.size() + 1 > memoryLimit) {
        overLimit_ = true;
        return;
    }
    memory_ += line;
    memory_ += '\n';
}

}  // namespace headless
