// The pointers that are down on the game: each platform pointer (the mouse, a
// finger, a pen) gets the lowest free touch number, as a headless script names
// them, so what the game receives and what a recording replays are the same
// touches. A pointer can be swallowed (its press only resumed the game or went to
// a service screen): nothing of it reaches the game until it lifts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Geometry.h"

namespace frontend {

enum class Phase { Down, Move, Up, Cancel };

// A touch as the game gets it: its number and where, in design points.
struct Touch {
    Phase phase = Phase::Down;
    int id = 0;
    engine::Vec2 at;
};

class Pointers {
public:
    static constexpr int kMaxIds = 16;  // the touch numbers a script takes: 0 to 15

    void swallow(intptr_t platformId) { swallowed_.insert(platformId); }
    // The touch the game gets for this event, or nothing (a move with nothing down,
    // a swallowed pointer, a second press of a pointer already down, more pointers
    // than a script can name).
    std::optional<Touch> route(Phase phase, intptr_t platformId, engine::Vec2 point);
    // The pointers went away while down: the cancels the game is to hear. Their
    // lifts, if they come, are no touches any more.
    std::vector<Touch> cancelAll();
    bool anyDown() const { return !down_.empty(); }

private:
    struct Held {
        int id;
        engine::Vec2 last;
    };
    std::map<intptr_t, Held> down_;
    std::set<intptr_t> swallowed_;
};

}  // namespace frontend
