// A session played through the headless runner and recorded as a front end
// records its journal: the inputs at their frames, the host's answers, each
// save's figures, cut at the end of the call of the last save. The tests, the
// load benchmark and a front end's own checks make pieces with it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "Replay.h"

namespace server {

struct RecordedSession {
    bool ok = false;
    std::string error;
    Piece piece;               // ready to upload
    std::string profileBytes;  // the data directory's profile.store after the session
    RandomState endRandom;     // where the next session starts
};

struct SessionToRecord {
    std::string script;  // what the player does (any runner command but the file ones)
    int64_t seq = 1;
    ReplayStart start;
    std::map<std::string, bool> host;  // the host's answers
    std::set<std::string> unbound;
    std::string dataDir;  // where the session's profile is left (empty: a fresh one, removed)
};

RecordedSession recordSession(const SessionToRecord& session, const ReplaySettings& settings);

}  // namespace server
