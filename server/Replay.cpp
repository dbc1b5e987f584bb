/*
 * Runs the game headless on a text script and gathers what it did into a ReplayOutcome. replay()
 * writes a piece's start profile and inputs as a script and hands it to runGame, which hooks the
 * runner's callbacks to a journal::Recording, a list of expected host answers and a CPU budget.
 * Trouble inside runGame's run comes back as `error` with `ok` false, not as an exception. The
 * JSON pair at the end carries an outcome between processes.
 */
#include "Replay.h"

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "GameEvents.h"
#include "JournalRecording.h"
#include "Runner.h"

namespace server {

namespace {

// Counts the calling thread alone, so time spent waiting for a core does not use up a replay's
// budget.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Thrown from the afterCall hook to unwind out of the runner. It is a runtime_error, so its
// handler in runGame has to stand before the one for std::exception.
struct OverBudget : std::runtime_error {
    OverBudget() : std::runtime_error("over budget") {}
};

// The process id keeps processes sharing a scratch folder apart and the counter keeps runs within
// one apart: the third run of process 812 gets "fuwarika-replay-812-2".
std::string freshDir(const std::string& scratch) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = std::filesystem::path(scratch) /
                                ("fuwarika-replay-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // A process that died may have left a folder under the same id; its old profile must not leak
    // into this run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

std::string replayScript(const Piece& piece, const StoreValues& profile) {
    std::string s;
    auto line = [&s](const headless::Command& c) {
        s += headless::formatCommand(c);
        s += '\n';
    };
    for (const auto& [key, value] : profile) {
        const bool* b = std::get_if<bool>(&value);
        // The flag says whether the setting is a bool, whose value then travels as 0 or 1; other
        // values are read as int32_t.
        line(headless::StoreSetting{key, b != nullptr, b ? int32_t(*b) : std::get<int32_t>(value)});
    }
    long at = 0;
    // Events carry absolute frames but the script's waits are relative. Events at 10, 10 and 25 in
    // a piece of 40 frames give waits of 10, none, 15 and a last 15. This counts on events in
    // frame order.
    auto waitUntil = [&](long frame) {
        if (frame > at) line(headless::Wait{int(frame - at)});
        at = frame;
    };
    for (const JournalEvent& e : piece.events) {
        waitUntil(e.frame);
        switch (e.kind) {
            case JournalEvent::Background: line(headless::Lifecycle{true}); break;
            case JournalEvent::Foreground: line(headless::Lifecycle{false}); break;
            // The remaining kinds are cast by number, so JournalEvent's touch kinds and
            // headless::TouchPhase must keep the same values.
            default: line(headless::Touch{headless::TouchPhase(int(e.kind)), e.finger, e.x, e.y}); break;
        }
    }
    // Runs on to the piece's full length, since a save can come well after the last input.
    waitUntil(piece.frames);
    return s;
}

// `capture` may be null, and is filled only if the runner returns. A run that throws leaves the
// saves empty too, while one that ends with an error keeps those it reached.
ReplayOutcome runGame(const GameRun& run, const ReplaySettings& settings, GameRunCapture* capture) {
    ReplayOutcome out;
    const double cpuStart = threadCpuSeconds();
    std::string dir = run.dataDir;
    try {
        if (dir.empty()) dir = freshDir(settings.scratchDir);
        headless::RunnerOptions o;
        o.resources = settings.resources;
        o.dataDir = dir;
        o.script = run.script;
        o.draw = false;
        o.mixer = false;
        o.workers = false;
        o.keepLog = false;
        o.pictures = false;
        o.unbound = run.unbound;
        o.host = run.host;
        // A seed, when the start has one, takes the place of the random state.
        if (run.start.random.seed) o.seed = *run.start.random.seed;
        else o.startRandom = run.start.random.state;

        size_t answered = 0;
        std::string answerTrouble;
        if (run.answers) {
            const auto& answers = *run.answers;
            // Answers are matched by position. A wrong method or a call past the end does not stop
            // the game, which gets the listed value or false; the first trouble is kept and fails
            // the run afterwards, since later ones mostly follow from it.
            o.answer = [&](const std::string& method) {
                if (answered >= answers.size()) {
                    if (answerTrouble.empty())
                        answerTrouble = "the game asked " + method + " more often than the piece answers";
                    return false;
                }
                const auto& [expected, value] = answers[answered++];
                if (expected != method && answerTrouble.empty())
                    answerTrouble = "answer " + std::to_string(answered - 1) + " was for " + expected +
                                    ", the game asked " + method;
                return value;
            };
        }
        // The figures as a front end records them (frontends/common/JournalRecording.h).
        journal::Recording recording;
        o.onHostCall = [&](const engine::platform::BridgeCall& call) { recording.hostCall(call); };
        if (capture) {
            o.onEvent = [&recording](const headless::Json& record) {
                if (record.value("type", "") != "input") return;
                // Stamped with the frame it goes in before: given after one frame fewer.
                JournalEvent e;
                // An input recorded at frame 11 is stored as 10, which replayScript turns back
                // into a wait of 10 frames before it.
                e.frame = record["frame"].get<long>() - 1;
                const std::string kind = record["event"].get<std::string>();
                if (kind == "background" || kind == "foreground") {
                    e.kind = kind == "background" ? JournalEvent::Background : JournalEvent::Foreground;
                } else {
                    e.kind = kind == "down"   ? JournalEvent::Down
                             : kind == "move" ? JournalEvent::Move
                             : kind == "up"   ? JournalEvent::Up
                                              : JournalEvent::Cancel;
                    e.finger = record["id"].get<int>();
                    e.x = record["x"].get<float>();
                    e.y = record["y"].get<float>();
                }
                recording.input(e);
            };
        }
        o.onSave = [&](const StoreValues& values) { recording.saved(values); };
        unsigned calls = 0;
        o.afterCall = [&](long frames) {
            // The thread's CPU clock is a system call: looked at every 64th call.
            if (++calls % 64 == 0 && threadCpuSeconds() - cpuStart > settings.cpuSeconds) throw OverBudget();
            recording.callEnded(frames);
        };

        // The hooks hold references to `recording`, `answered` and the other locals above, so
        // those must be declared before the runner and outlive it.
        headless::Runner runner(std::move(o));
        const headless::RunResult r = runner.run();
        out.frames = r.frames;
        out.saves = recording.saves();
        out.achievements = recording.achievements();
        if (capture) {
            capture->events = recording.events();
            capture->answers = recording.answers();
            capture->cutFrames = recording.cutFrames();
            capture->cutInputs = recording.cutInputs();
            capture->cutAnswers = recording.cutAnswers();
        }
        // The order picks the most telling message: a runner that stopped early also leaves
        // answers unused, so the count is compared last. Five answers with three asked fails, as
        // the game took another path.
        if (r.exitCode != 0) {
            out.error = "the runner stopped: " + r.error;
        } else if (!answerTrouble.empty()) {
            out.error = answerTrouble;
        } else if (run.answers && answered != run.answers->size()) {
            out.error = "the game asked the host " + std::to_string(answered) + " times, the piece has " +
                        std::to_string(run.answers->size()) + " answers";
        } else {
            // Has to be read before the folder is removed below. A file that cannot be opened
            // gives empty bytes, not an error.
            std::ifstream in(std::filesystem::path(dir) / "profile.store", std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            out.profileBytes = bytes.str();
            out.ok = true;
        }
    } catch (const OverBudget&) {
        out.error = "over budget (" + std::to_string(int(settings.cpuSeconds)) + " s of CPU)";
    } catch (const std::exception& e) {
        out.error = std::string("the replay threw: ") + e.what();
    }
    out.cpuSeconds = threadCpuSeconds() - cpuStart;
    // Only a folder made here is removed; a caller's `dataDir` stays. `dir` is still empty if
    // freshDir threw. With the error code a failed removal does not throw, and the outcome stands.
    if (run.dataDir.empty() && !dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return out;
}

// The start comes from `start`, not from the piece's own `startProfile` and `startRandom`.
// `answers` points into `piece`, which outlives the call.
ReplayOutcome replay(const Piece& piece, const ReplayStart& start, const ReplaySettings& settings) {
    GameRun run;
    run.script = replayScript(piece, start.profile);
    run.start = start;
    run.unbound.insert(piece.unbound.begin(), piece.unbound.end());
    run.answers = &piece.answers;
    return runGame(run, settings, nullptr);
}

// The keys are read back one by one in outcomeFromJson, where a missing one is an error, so the
// two change together.
nlohmann::json outcomeJson(const ReplayOutcome& o) {
    nlohmann::json saves = nlohmann::json::array();
    for (const SaveFigures& s : o.saves) saves.push_back(figuresJson(s));
    return {{"ok", o.ok},
            {"error", o.error},
            {"saves", saves},
            {"achievements", o.achievements},
            {"profile", o.profileBytes},
            {"frames", o.frames},
            {"cpuSeconds", o.cpuSeconds}};
}

ReplayOutcome outcomeFromJson(const nlohmann::json& j) {
    ReplayOutcome o;
    try {
        o.ok = j.at("ok").get<bool>();
        o.error = j.at("error").get<std::string>();
        for (const auto& s : j.at("saves")) {
            std::string error;
            auto f = figuresFromJson(s, error);
            if (!f) throw std::runtime_error(error);
            o.saves.push_back(std::move(*f));
        }
        o.achievements = j.at("achievements").get<std::vector<std::string>>();
        o.profileBytes = j.at("profile").get<std::string>();
        o.frames = j.at("frames").get<long>();
        o.cpuSeconds = j.at("cpuSeconds").get<double>();
    } catch (const std::exception& e) {
        // Drops the fields already read, `ok` among them, so a half-read answer cannot pass for a
        // good replay.
        o = {};
        o.error = std::string("the replay worker's answer could not be read: ") + e.what();
    }
    return o;
}

}  // namespace server
