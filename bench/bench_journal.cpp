// What a front end's journal costs the frame thread: recording a session (the
// end-to-end tests' first session played by the runner with and without an
// online::Cloud watching it, offline, so no network is timed), and writing a
// piece's text at a save, for the first session and for one at the bound where a
// front end starts a session afresh (about 3 MiB, a long session's touches). Not
// measured: the disk (the piece is written on the worker) and the upload (on a
// thread of its own, or the browser's fetch).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Cloud.h"
#include "JournalPiece.h"
#include "Runner.h"
#include "SessionScript.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string tempDir(const char* tag) {
    std::string t =
        (std::filesystem::temp_directory_path() / (std::string("fuwarika-bench-") + tag + "-XXXXXX")).string();
    return mkdtemp(t.data()) ? t : std::string();
}

// The first session's frames a second, watched or not, best of `runs`.
double framesPerSecond(bool watched, int runs, long& frames, std::string& piece) {
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        const std::string dir = tempDir("journal");
        online::Cloud cloud({dir, "http://127.0.0.1:1"}, online::makeHttp("http://127.0.0.1:1"));
        // Registered as if the server had answered before, so every save is journaled.
        cloud.journal().begin({"1", "ふわふわ桃 #1", "verified"}, {0, journal::defaultProfile(), {4821u, {}}});
        headless::RunnerOptions o;
        o.resources = FUWARIKA_SOURCE_DIR "/resources";
        o.dataDir = dir;
        o.script = e2e::firstSession();
        o.host = {{"canUnityAdsShow", true}};
        o.draw = false;
        o.keepLog = false;
        if (watched) o.watch = &cloud;
        else o.seed = 4821;
        const auto start = std::chrono::steady_clock::now();
        const headless::RunResult r = headless::Runner(o).run();
        const double s = seconds(start);
        frames = r.frames;
        best = std::max(best, double(r.frames) / s);
        if (watched && cloud.journal().nextUpload()) piece = *cloud.journal().nextUpload()->text;
        std::filesystem::remove_all(dir);
    }
    return best;
}

}  // namespace

int main() {
    const int runs = 3;
    long frames = 0;
    std::string firstPiece;
    const double plain = framesPerSecond(false, runs, frames, firstPiece);
    const double watched = framesPerSecond(true, runs, frames, firstPiece);
    const double perFrameUs = (1 / watched - 1 / plain) * 1e6;
    std::printf("first session: %ld frames, %.0f frames/s alone, %.0f recorded (%.2f us a frame), piece %zu bytes\n",
                frames, plain, watched, perFrameUs, firstPiece.size());

    journal::PieceError error;
    auto piece = journal::parsePiece(firstPiece, journal::PieceLimits{}, error);
    if (!piece) {
        std::printf("journal: the first piece does not read back: %s\n", error.reason.c_str());
        return 1;
    }
    // A long session: the first piece's touches again and again, to about 3 MiB.
    journal::Piece longPiece = *piece;
    const auto touches = piece->events;
    while (journal::pieceText(longPiece).size() < (3u << 20)) {
        const long offset = longPiece.events.back().frame;
        for (journal::JournalEvent e : touches) {
            e.frame += offset;
            longPiece.events.push_back(e);
        }
        longPiece.frames = longPiece.events.back().frame;
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::string text;
    const int writes = 20;
    for (int i = 0; i < writes; ++i) text = journal::pieceText(longPiece);
    const double writeMs = seconds(t0) / writes * 1e3;
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) journal::parsePiece(text, journal::PieceLimits{}, error);
    const double readMs = seconds(t1) / 5 * 1e3;
    std::printf(
        "a long session: %zu events, %zu bytes; written in %.1f ms, read back (the server's parse) in %.1f ms\n",
        longPiece.events.size(), text.size(), writeMs, readMs);
    std::printf("journal: %.1f ms to write a %.1f MiB piece at a save, %.2f us a frame recording\n", writeMs,
                double(text.size()) / (1 << 20), perFrameUs);
    return 0;
}
