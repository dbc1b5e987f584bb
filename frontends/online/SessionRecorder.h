// A session of the game written down as it runs, in the journal's terms (Piece):
// the front end hands in each touch and trip to the background just before the
// game hears it and says when each call into the game has ended; the recorder
// hears the store's saves, the host's answers (through the bridge it wraps) and
// the start of the random generator itself. A replay of the session with a
// recorder watching it writes the same piece, so the figures a front end claims and
// those the server finds are made by the same code.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Piece.h"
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

    // A bridge that passes every call to `inner` and notes what the journal keeps
    // of it (bool answers, unbound methods, scores sent).
    std::unique_ptr<engine::platform::NativeBridge> wrapBridge(std::unique_ptr<engine::platform::NativeBridge> inner);

    // Input just before the game hears it. Touches while the game is in the
    // background are not the game's and are not kept.
    void touch(EventKind phase, int finger, float x, float y);
    void lifecycle(bool background);
    // A call into the game has ended (a frame, a touch, a trip to the background or back).
    void callEnded();

    // Whether the logo scene has started the draws, and from what: nullopt when it
    // seeded from the time (nothing a journal can continue).
    bool randomStarted() const { return randomStarted_; }
    const std::optional<RandomStart>& randomStart() const { return randomStart_; }
    // The profile the game read as it loaded (empty until then).
    const engine::storage::StoreValues& startProfile() const { return startProfile_; }

    // The session up to the end of the call of its last save (seq left 0); no saves: no piece.
    Piece piece() const;
    size_t saves() const { return saves_.size(); }
    // True once for each call that ended with a new save in it.
    bool takeNewSave();

    // How far the session has come: frames run in the foreground, events kept, and
    // about how many bytes its piece's text would take.
    int64_t frames() const;
    size_t events() const { return events_.size(); }
    size_t approxBytes() const { return approxBytes_; }

private:
    class Bridge;
    void heard(const std::string& method, const std::string& signature,
               const std::vector<engine::platform::BridgeArg>& args, const engine::platform::BridgeResult& result);
    void saving();
    void heardRandomStart();

    engine::Context& ctx_;
    bool randomStarted_ = false;
    std::optional<RandomStart> randomStart_;
    engine::storage::StoreValues startProfile_;
    std::set<std::string> unbound_;
    std::vector<Answer> answers_;
    std::vector<Event> events_;
    std::vector<Save> saves_;
    std::vector<Sent> sentSinceSave_;  // since the end of the last save's call
    size_t savesClosed_ = 0;           // saves whose call has ended
    int64_t pieceFrames_ = 0;          // at the end of the last save's call
    size_t pieceEvents_ = 0;
    size_t pieceAnswers_ = 0;
    std::set<std::string> pieceUnbound_;
    size_t approxBytes_ = 0;
    bool background_ = false;
    bool newSave_ = false;
};

}  // namespace online
