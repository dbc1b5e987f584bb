// The headless runner: the real game (start hook, GameApplication, scenes, assets)
// with no window and no audio device, at exactly 1/60 s a frame, driven by a
// script and writing an event log. Tests, benchmarks and the command line share it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "EventLog.h"
#include "Script.h"
#include "SessionWatch.h"
#include "engine/platform/RecordingBridge.h"
#include "engine/storage/StoreFormat.h"
#include "game/app/RandomState.h"

namespace headless {

// What one run may take, whatever its script asks: a script is what a bug report
// carries, so it may come from anyone. Each limit passed ends the run with exit 3.
struct RunBudget {
    long frames = 60L * 60 * 60;              // an hour of play, far beyond a session
    long files = 1000;                        // screenshots and dumps
    std::uint64_t fileBytes = 1ULL << 30;     // their bytes and the log file's
    std::size_t logMemoryBytes = 256u << 20;  // the log kept in memory (no log file)
};

struct RunnerOptions {
    std::string resources;             // asset root
    std::string dataDir;               // writable directory
    std::optional<unsigned> seed;      // replaces the logo scene's time seed
    std::optional<long> frames;        // stop after this many frames
    std::string script;                // script text (may be empty)
    std::map<std::string, bool> host;  // answers of bool host methods
    std::set<std::string> unbound;     // host methods that cannot be bound
    std::string logPath;               // empty: keep the log in memory; "-": standard output
    bool replaceLog = false;           // an existing log file is emptied (--force), never followed
    RunBudget budget;
    bool draw = true;       // draw every frame (screenshots always draw)
    bool mixer = false;     // decode the sounds in the real mixer (no device)
    bool workers = true;    // false: no worker thread (FUWARIKA_WORKERS=0 also)
    bool realTime = false;  // keep to 60 frames a second, as a device does
    // The picture set (1, or 2 for the 2x pictures beside the resources); with 2
    // the screenshots are drawn at twice the pixels, as a screen that shows it.
    int pictureScale = 1;
    // Every event as it is written: a file's record, and those after it, once the
    // file is whole (its frame field says when it happened).
    std::function<void(const Json&)> onEvent;
    // After every frame: its number, how long it took and the running scene's class.
    std::function<void(long frame, double seconds, const std::string& scene)> onFrame;

    // A journal's replay (fuwarika-server) starts and hears the run through these.
    std::optional<RandomState> startRandom;  // restored by the logo scene in place of any seed
    // The answer of each call of a bound "...)Z" host method, in the order made (in place of `host`).
    std::function<bool(const std::string& method)> answer;
    std::function<void(const engine::platform::BridgeCall&)> onHostCall;  // every host call as it is made
    std::function<void(const engine::storage::StoreValues&)> onSave;      // every save, with its values
    // After each call into the game (the start, a frame, a touch, a trip to the
    // background or back), once the saves it made are settled: the frames run so far.
    std::function<void(long frames)> afterCall;
    bool keepLog = true;   // false: without logPath the records go to onEvent only
    bool pictures = true;  // false: the game's pictures (the play's screenshot) are neither drawn nor written

    // Hears the session as a front end's does (the online journal, frontends/online):
    // the game's start, its bridge, each input and the end of each call. The runner
    // waits up to kNetworkSeconds for what it sends before the game starts and at the end.
    frontend::SessionWatch* watch = nullptr;
    // The caller holds the data folder's lock already (it wrote there before the
    // run: the online journal's transfer), so the runner takes none of its own.
    bool folderLocked = false;
    // Leaderboards and achievements on the local services' screens, as on the
    // desktop: the game is in the background while one is up, a press on it is
    // the screen's, and screenshots show it over the game.
    bool localServices = false;
};

struct RunResult {
    int exitCode = 0;   // 0: the script ran to its end
    std::string error;  // why not, for the user
    long frames = 0;    // frames run
    // Files the game read without having had them decoded ahead (Worker::misses).
    std::vector<std::string> misses;
};

class Runner {
public:
    explicit Runner(RunnerOptions options);
    ~Runner();

    RunResult run();
    const EventLog& log() const { return log_; }

    // The frame an `until` may wait at most before it is an error.
    static constexpr long kUntilLimit = 10'000;
    static constexpr double kNetworkSeconds = 10;

private:
    struct Session;
    RunnerOptions options_;
    EventLog log_;
};

}  // namespace headless
