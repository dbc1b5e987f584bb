// How a session becomes a journal piece, written once for the front ends that
// record their sessions and the server's replay that finds the figures again: it
// is told of every input, host call and save as the game makes them, and of the
// end of each call into the game (a frame, a touch, a trip to the background or
// back), where the saves made in that call take their figures. Two recordings of
// the same session are the same piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "JournalPiece.h"
#include "engine/platform/RecordingBridge.h"

namespace journal {

class Recording {
public:
    // Input just before the game hears it.
    void input(const JournalEvent& event);
    // A host call as the game made it, with the host's answer.
    void hostCall(const engine::platform::BridgeCall& call);
    // A save handed to the store, with the values it writes.
    void saved(StoreValues values);
    // A call into the game has ended after `frames` frames: the saves made in it
    // take the running scene, the play status and the random state now, and the
    // last of them the scores sent since the last save's call. True when there were any.
    bool callEnded(long frames);

    const std::vector<SaveFigures>& saves() const { return saves_; }
    const std::vector<std::string>& achievements() const { return achievements_; }
    const std::vector<JournalEvent>& events() const { return events_; }
    // The session up to the end of the call of its last save, as a piece.
    Piece piece(int64_t seq, StoreValues startProfile, ChainRandom startRandom, std::vector<std::string> unbound) const;
    // Where that end is: frames run, inputs and answers kept.
    long cutFrames() const { return cutFrames_; }
    size_t cutInputs() const { return cutInputs_; }
    size_t cutAnswers() const { return cutAnswers_; }
    const std::vector<std::pair<std::string, bool>>& answers() const { return answers_; }

private:
    std::vector<JournalEvent> events_;
    std::vector<std::pair<std::string, bool>> answers_;
    std::vector<std::pair<int32_t, std::string>> sent_;  // since the last save's call
    std::vector<StoreValues> pending_;                   // saves of the call running now
    std::vector<SaveFigures> saves_;
    std::vector<std::string> achievements_;
    long cutFrames_ = 0;
    size_t cutInputs_ = 0, cutAnswers_ = 0;
};

}  // namespace journal
