// What a handler receives beside the touch or key: the kind of event, and a way to
// keep it from the listeners behind this one.
#pragma once

namespace engine::input {

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t) : type_(t) {}

    Type getType() const { return type_; }
    // No listener after the current one receives this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

}  // namespace engine::input
