// A journal piece replayed by the headless runner's code, in this process: the
// real game with no drawing, no sound decoding and no worker threads, from the
// server's own start (profile and random state), with the piece's inputs and host
// answers. It reports what the game did at each save, in the form the front end
// claims it (Journal.h), for the verdict to compare. The game's state is the
// process's, so one replay runs at a time per process (ReplayPool gives each its own).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Journal.h"

namespace server {

struct ReplayStart {
    StoreValues profile;
    ChainRandom random;
};

struct ReplaySettings {
    std::string resources;   // the game's assets
    std::string scratchDir;  // a fresh data directory is made (and removed) in here
    double cpuSeconds = 30;  // the run stops past this much CPU time
};

struct ReplayOutcome {
    bool ok = false;    // the piece ran to its end
    std::string error;  // why not: over budget, a runner error, an exception
    std::vector<SaveFigures> saves;
    std::vector<std::string> achievements;  // identifiers unlocked, in order
    std::string profileBytes;               // the store file after the last save
    long frames = 0;
    double cpuSeconds = 0;
};

ReplayOutcome replay(const Piece& piece, const ReplayStart& start, const ReplaySettings& settings);

// What replay() and the recorder (PieceRecorder.h) share: one run of the game
// from a start, on a script, hearing every save.
struct GameRun {
    std::string script;  // a runner script (the recorder's may use any command but files)
    ReplayStart start;
    std::set<std::string> unbound;
    std::map<std::string, bool> host;                                    // answers when `answers` is null
    const std::vector<std::pair<std::string, bool>>* answers = nullptr;  // each call's, in order
    std::string dataDir;                                                 // empty: a fresh one, removed after
};
// What a front end records as it plays, for the recorder.
struct GameRunCapture {
    std::vector<JournalEvent> events;
    std::vector<std::pair<std::string, bool>> answers;
    long cutFrames = 0;  // the end of the last save's call
    size_t cutInputs = 0, cutAnswers = 0;
};
ReplayOutcome runGame(const GameRun& run, const ReplaySettings& settings, GameRunCapture* capture);

// The runner script of a piece: its start profile and inputs, and nothing else
// (no command that touches a file).
std::string replayScript(const Piece& piece, const StoreValues& profile);

nlohmann::json outcomeJson(const ReplayOutcome& outcome);
ReplayOutcome outcomeFromJson(const nlohmann::json& j);

}  // namespace server
