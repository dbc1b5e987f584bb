#include "EventLog.h"

namespace headless {

EventLog::~EventLog() {
    if (file_) std::fclose(file_);
}

bool EventLog::open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

Json EventLog::stamped(const std::string& type, const Json& fields) const {
    Json line;
    line["frame"] = frame_;
    line["type"] = type;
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
        if (next.finish && !next.finish(next.record, wait)) return;
        const Held done = std::move(next);
        held_.pop_front();
        write(done);
    }
}

void EventLog::write(const Held& held) {
    writeLine(held.record.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (listener && !held.raw) listener(held.record);
}

void EventLog::writeLine(const std::string& line) {
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);  // a crash must not eat the events that led to it
    }
    if (keepInMemory || (!file_ && !discard)) {
        memory_ += line;
        memory_ += '\n';
    }
}

}  // namespace headless
