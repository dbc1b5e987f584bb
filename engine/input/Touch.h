// One finger on the screen: its id (lowest free, 0 for the first finger) and its
// current, previous and start locations in design points (origin bottom left).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine::input {

class Touch : public Ref {
public:
    Touch(int id, Vec2 start) : id_(id), location_(start), previous_(start), start_(start) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // The dispatcher moves the finger; the previous location is the one before.
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

}  // namespace engine::input
