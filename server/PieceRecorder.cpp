/*
 * Plays a session through runGame with a capture, then builds from it the piece that replay() can
 * run again. The host's answers come from the session's map here, since `answers` stays null, and
 * the ones given are written into the piece.
 */
#include "PieceRecorder.h"

namespace server {

RecordedSession recordSession(const SessionToRecord& session, const ReplaySettings& settings) {
    RecordedSession out;
    GameRun run;
    // The start profile first, as a recorded script has it.
    Piece empty;
    run.script = replayScript(empty, session.start.profile) + session.script;
    run.start = session.start;
    run.host = session.host;
    run.unbound = session.unbound;
    run.dataDir = session.dataDir;
    GameRunCapture capture;
    ReplayOutcome played = runGame(run, settings, &capture);
    if (!played.ok) {
        out.error = played.error;
        return out;
    }
    // Without a save there is no point to cut at, and saves.back() below needs at least one.
    if (played.saves.empty()) {
        out.error = "the session saved nothing";
        return out;
    }
    Piece& p = out.piece;
    p.rules = kJournalRules;
    p.seq = session.seq;
    p.startProfile = session.start.profile;
    p.startRandom = session.start.random;
    p.unbound.assign(session.unbound.begin(), session.unbound.end());
    // Whatever came after the last save's call is dropped: with 7 answers captured and
    // `cutAnswers` 5, the piece keeps the first 5. Frames and inputs are cut at the same point, so
    // a replay asks for just these.
    p.answers.assign(capture.answers.begin(), capture.answers.begin() + long(capture.cutAnswers));
    p.frames = capture.cutFrames;
    p.events.assign(capture.events.begin(), capture.events.begin() + long(capture.cutInputs));
    p.saves = played.saves;
    out.profileBytes = played.profileBytes;
    out.endRandom = played.saves.back().random;
    out.ok = true;
    return out;
}

}  // namespace server
