// The pointers that are down on the game: each platform pointer (the mouse, each
// finger) gets the lowest free touch number, as a headless script names them, so
// what the game receives and what a recording replays are the same touches. A
// pointer can be swallowed (its press only resumed the game or went to a service
// screen): nothing of it reaches the game until it lifts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "Script.h"
#include "engine/core/Context.h"
#include "engine/core/Geometry.h"

namespace desktop {

class Pointers {
public:
    enum Phase { Down, Move, Up };
    static constexpr intptr_t kMouse = -1;  // fingers use SDL's own ids

    void swallow(intptr_t platformId) { swallowed_.insert(platformId); }
    // The touch the game gets for this event, or nothing (a drag with nothing down,
    // a swallowed pointer, more fingers than a script can name).
    std::optional<headless::Touch> route(Phase phase, intptr_t platformId, engine::Vec2 point);
    // Hands a routed touch to the dispatcher.
    static void deliver(engine::Context& ctx, const headless::Touch& touch);
    // The window went away with pointers down: the cancels the game is to hear.
    std::vector<headless::Touch> cancelAll();

private:
    struct Held {
        int id;
        engine::Vec2 last;
    };
    std::map<intptr_t, Held> down_;
    std::set<intptr_t> swallowed_;
};

}  // namespace desktop
