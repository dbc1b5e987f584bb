// What watches a session of the game from outside it and must hear it as it runs
// (the online journal, frontends/online): the game's start, its host bridge, each
// input just before the game hears it and the end of each call into the game.
// GameHost tells it all, in that order, when a front end gives it one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Pointers.h"

namespace engine {
class Context;
namespace platform {
class NativeBridge;
}
}  // namespace engine

namespace local {
class Everyone;
}

namespace frontend {

class SessionWatch {
public:
    virtual ~SessionWatch() = default;
    // The game is about to start in `ctx`; `seedChosen`: the front end fixed the seed.
    virtual void starting(engine::Context& ctx, bool seedChosen) = 0;
    // The bridge the game gets, around the one it would have had.
    virtual std::unique_ptr<engine::platform::NativeBridge> wrapBridge(
        std::unique_ptr<engine::platform::NativeBridge> inner) = 0;
    virtual void touch(const Touch& touch) = 0;
    virtual void lifecycle(bool background) = 0;
    // A call into the game has ended (the start, a frame, a touch, a trip to the background or back).
    virtual void callEnded() = 0;
    // The game has stopped; its context may go.
    virtual void stopped() = 0;
    // Once a display frame: answers from the network and the like.
    virtual void poll() = 0;
    // Waits (polling) up to `seconds` for what it has sent to be answered: a program
    // without frames to wait in (the headless runner before its game and at its end).
    virtual bool settle(double seconds) = 0;
    // What the player should be told now (one notice a call), if anything.
    virtual std::optional<std::string> takeNotice() = 0;
    // What the local screens show of it (everyone's boards), or null.
    virtual local::Everyone* everyone() = 0;
};

}  // namespace frontend
