// The game's two records as the event log's closing "final" line shows them; the
// desktop writes the same line at the end of its recordings and of its --log, so
// a replay can be checked against the session it came from.
#pragma once

#include "EventLog.h"

namespace headless {

Json gameDataJson();
Json gameStatusJson();
// {"type":"final","frame":F,"gameData":...,"gameStatus":...}
Json finalRecord(long frames);

}  // namespace headless
