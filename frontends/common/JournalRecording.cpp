/*
 * Collects a session's inputs, host answers and saves as they happen, and cuts them into a piece
 * that ends at the last save. Saves wait until callEnded, which adds the scene, figures and random
 * state of that moment and marks how far the piece reaches.
 */
#include "JournalRecording.h"

#include "engine/core/Director.h"
#include "game/app/LayerName.h"
#include "game/data/GameStatus.h"

namespace journal {

void Recording::input(const JournalEvent& event) { events_.push_back(event); }

void Recording::hostCall(const engine::platform::BridgeCall& call) {
    // A signature ending in ")Z" is JNI's form for a method returning boolean; only the answers of
    // bound calls are kept.
    if (call.bound && call.signature.ends_with(")Z")) answers_.emplace_back(call.method, call.result);
    if (!call.bound || call.args.empty()) return;
    if (call.method == "postHighScore" && call.args.size() == 2) {
        const auto* score = std::get_if<int32_t>(&call.args[0]);
        const auto* board = std::get_if<std::string>(&call.args[1]);
        if (score && board) sent_.emplace_back(*score, *board);
    } else if (call.method == "unlockAchievement") {
        if (const auto* id = std::get_if<std::string>(&call.args[0])) achievements_.push_back(*id);
    }
}

void Recording::saved(StoreValues values) { pending_.push_back(std::move(values)); }

// Without a waiting save it returns false and leaves the cut, and the sends gathered so far, as
// they were.
bool Recording::callEnded(long frames) {
    if (pending_.empty()) return false;
    engine::Director* director = engine::Director::getInstance();
    const std::string scene = sceneClass(director ? director->getRunningScene() : nullptr);
    const RandomState random = captureRandomState();
    for (size_t i = 0; i < pending_.size(); ++i) {
        SaveFigures f;
        f.scene = scene;
        f.values = std::move(pending_[i]);
        f.growth = g_GameStatus.growth;
        f.expPoints = g_GameStatus.expPoints;
        f.random = random;
        // The sends since the last save's call belong to the last save of this one.
        if (i + 1 == pending_.size()) f.sent = std::move(sent_);
        saves_.push_back(std::move(f));
    }
    pending_.clear();
    sent_.clear();
    // With 10 inputs here and 3 more later, piece() still takes 10 until another save moves the
    // cut.
    cutFrames_ = frames;
    cutInputs_ = events_.size();
    cutAnswers_ = answers_.size();
    return true;
}

// Copies and clears nothing, so it can be called again.
Piece Recording::piece(int64_t seq, StoreValues startProfile, ChainRandom startRandom,
                       std::vector<std::string> unbound) const {
    Piece p;
    p.rules = kJournalRules;
    p.seq = seq;
    p.startProfile = std::move(startProfile);
    p.startRandom = startRandom;
    p.unbound = std::move(unbound);
    p.answers.assign(answers_.begin(), answers_.begin() + long(cutAnswers_));
    p.frames = cutFrames_;
    p.events.assign(events_.begin(), events_.begin() + long(cutInputs_));
    p.saves = saves_;
    return p;
}

}  // namespace journal
