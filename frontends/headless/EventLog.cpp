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

void EventLog::event(const std::string& type, const Json& fields) {
    Json line;
    line["frame"] = frame_;
    line["type"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    writeLine(line.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (listener) listener(line);
}

void EventLog::raw(const Json& object) {
    writeLine(object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void EventLog::writeLine(const std::string& line) {
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);  // a crash must not eat the events that led to it
    }
    if (keepInMemory || !file_) {
        memory_ += line;
        memory_ += '\n';
    }
}

}  // namespace headless
