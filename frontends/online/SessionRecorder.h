// A session of the game written down as it runs, as a journal piece: the front
// end hands in each touch and trip to the background just before the game hears
// it and says when each call into the game has ended; the recorder hears the
// store's saves, the host's calls (through the bridge it wraps) and the start of
// the random generator itself. The figures are made by journal::Recording, as the
// server's replay makes them.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "JournalRecording.h"
#include "engine/core/Context.h"
#include "engine/platform/NativeBridge.h"

namespace online {

class SessionRecorder {
public:
    // Hooks the context's store and the random generator's start: one recorder at a time.
    explicit SessionRecorder(engine::Context& ctx);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // A bridge that passes every call to `inner` and tells the recording of it (while
    // the recorder is there: the bridge may outlive it in its context).
    std::unique_ptr<engine::platform::NativeBridge> wrapBridge(std::unique_ptr<engine::platform::NativeBridge> inner);

    // Input just before the game hears it.
    void touch(journal::JournalEvent::Kind phase, int finger, float x, float y);
    void lifecycle(bool background);
    // A call into the game has ended (the start, a frame, a touch, a trip to the background or back).
    void callEnded();

    // Whether the logo scene has started the draws, and from what: nullopt when it
    // seeded from the time (nothing a journal can continue).
    bool randomStarted() const { return randomStarted_; }
    const std::optional<journal::ChainRandom>& randomStart() const { return randomStart_; }
    // The profile the game read as it loaded (empty until then).
    const journal::StoreValues& startProfile() const { return startProfile_; }

    // The session up to the end of the call of its last save (seq left 0); no saves: no piece.
    journal::Piece piece() const;
    size_t saves() const { return recording_.saves().size(); }
    // True once for each call that ended with a new save in it.
    bool takeNewSave();

    // How far the session has come: frames run in the foreground, and about how
    // many bytes its piece's text would take.
    long frames() const;
    size_t approxBytes() const { return 40 * recording_.events().size() + 900 * recording_.saves().size(); }

private:
    class Bridge;
    void heardRandomStart();

    engine::Context& ctx_;
    std::shared_ptr<SessionRecorder*> self_;  // the bridges' way back, null once gone
    journal::Recording recording_;
    std::set<std::string> unbound_;
    bool randomStarted_ = false;
    std::optional<journal::ChainRandom> randomStart_;
    journal::StoreValues startProfile_;
    bool newSave_ = false;
};

}  // namespace online
