// Every frame of a whole first session of the real game, drawn, with the sounds
// decoded in the real mixer (no device): logo, menu, the first play's help, a play
// with taps and slides, the result with the video offer accepted, the menu, a play
// left alone, its result, the menu, the roulette with one turn, the menu, and then
// a play of a producer at level 9999 (the heaviest frames the game draws) to its
// result. Prints per scene the median, the 99th percentile and the worst frame
// with its number and what happened in it, then the frames that saved the
// profile; a 60 Hz frame has 16.7 ms.
//
// Frames start at 60 a second, as on a device, so that the worker has the time
// between them; each frame is timed from its start to the end of its drawing.
// Each run is a fresh game in a fresh data directory (the same seed, so the same
// frames); the table is the median over the runs. Pin it to two cores for figures
// worth comparing (taskset -c N,M: the frame thread, the second thread drawing
// rows and the worker share them, as on a phone with two free cores; on one core
// the frame thread draws alone). Options: see kUsage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runner.h"
#include "SessionScript.h"
#include "game/data/GameData.h"

namespace {

const char* kUsage =
    "usage: bench_session [--runs N] [--resources DIR] [--no-workers] [--flat-out]\n"
    "  --no-workers  every file read and decoded on the frame thread, where it is needed,\n"
    "                and every row of every frame drawn there\n"
    "  --flat-out    each frame right after the last, not at 60 a second (the workers\n"
    "                then have no time between frames; a run takes 15 s instead of 100)\n";

std::string sessionScript() {
    std::string s = e2e::firstSession();
    s += "press NODE_MENU/0\nuntil GameScene\nwait 190\n";
    for (int i = 0; i < 150; ++i) {
        s += "tap 330 300\nwait 3\n";
        if (i % 25 == 24)
            s += "down 0 320 300\nmove 0 360 300\nmove 0 400 300\nmove 0 330 300\nup 0 330 300\nwait 10\n";
    }
    s += "until ResultScene\nwait 60\n";
    return s;
}

constexpr const char* kTopPlay = "GameScene L9999";

struct Frame {
    long number;
    double ms;
    std::string scene;
};

struct Row {
    size_t frames = 0;
    double p50 = 0, p99 = 0, worst = 0;
    long worstFrame = 0;
};

struct Run {
    std::vector<Frame> frames;
    std::map<long, std::string> did;  // what each frame did, from its events
    std::map<std::string, Row> rows;
    std::vector<std::string> order;   // scenes in the order first seen
    std::vector<std::string> misses;  // files read without being decoded ahead
    std::vector<long> saves;          // the frames the game saved in
    Row all;

    const Frame* find(long frame) const {
        for (const Frame& f : frames)
            if (f.number == frame) return &f;
        return nullptr;
    }
};

// Nearest rank: the smallest value with at least p of the values at or below it.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t rank = size_t(std::ceil(p * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

Row summarise(const std::vector<const Frame*>& frames) {
    Row r;
    std::vector<double> ms;
    for (const Frame* f : frames) {
        ms.push_back(f->ms);
        if (f->ms > r.worst) {
            r.worst = f->ms;
            r.worstFrame = f->number;
        }
    }
    r.frames = ms.size();
    r.p50 = percentile(ms, 0.50);
    r.p99 = percentile(ms, 0.99);
    return r;
}

std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A few words for one logged event.
std::string describe(const headless::Json& e) {
    const std::string type = e["type"];
    if (type == "scene") return std::string(e["event"]) + " " + std::string(e["scene"]);
    if (type == "audio") return std::string(e["op"]) + (e.contains("path") ? " " + baseName(e["path"]) : "");
    if (type == "file") return "write " + std::string(e["path"]);
    if (type == "host") return "host " + std::string(e["method"]);
    if (type == "store") return "store flush";
    if (type == "module") return "module " + std::string(e["call"]);
    if (type == "input") return "input " + std::string(e["event"]);
    return type;
}

struct Settings {
    std::string resources = FUWARIKA_SOURCE_DIR "/resources";
    int runs = 3;
    bool workers = true;
    bool realTime = true;
};

Run runOnce(const Settings& settings, const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Run run;
    int menus = 0;
    bool topLevel = false;
    std::string lastScene;
    headless::RunnerOptions o;
    o.resources = settings.resources;
    o.dataDir = dir;
    o.workers = settings.workers;
    o.realTime = settings.realTime;
    o.seed = 5;
    o.script = sessionScript();
    o.mixer = true;
    o.host["canUnityAdsShow"] = true;
    o.onEvent = [&](const headless::Json& e) {
        std::string& did = run.did[e["frame"]];
        const std::string words = describe(e);
        if (did.find(words) == std::string::npos) did += (did.empty() ? "" : ", ") + words;
        if (e["type"] == "store") run.saves.push_back(e["frame"]);
    };
    o.onFrame = [&](long frame, double seconds, const std::string& scene) {
        run.frames.push_back({frame, seconds * 1000, topLevel && scene == "GameScene" ? kTopPlay : scene});
        // On the fourth arrival at the menu the producer has climbed to the top, as
        // a profile saved in a later session would have it. (Between frames, so
        // that every run plays the same.)
        if (scene == "MainMenuScene" && lastScene != scene && ++menus == 4) {
            g_GameData.level = 9999;
            topLevel = true;
        }
        lastScene = scene;
    };
    headless::RunResult r = headless::Runner(o).run();
    if (r.exitCode != 0) {
        std::fprintf(stderr, "bench_session: the session failed: %s\n", r.error.c_str());
        std::exit(1);
    }
    run.misses = r.misses;
    std::map<std::string, std::vector<const Frame*>> byScene;
    std::vector<const Frame*> all;
    for (const Frame& f : run.frames) {
        if (!byScene.count(f.scene)) run.order.push_back(f.scene);
        byScene[f.scene].push_back(&f);
        all.push_back(&f);
    }
    for (const auto& [scene, frames] : byScene) run.rows[scene] = summarise(frames);
    run.all = summarise(all);
    return run;
}

// The run whose value is the median of the runs' values.
const Run& medianRun(const std::vector<Run>& runs, double (*value)(const Run&)) {
    std::vector<const Run*> sorted;
    for (const Run& r : runs) sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(), [value](const Run* a, const Run* b) { return value(*a) < value(*b); });
    return *sorted[(sorted.size() - 1) / 2];
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) settings.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--resources" && i + 1 < argc) settings.resources = argv[++i];
        else if (arg == "--no-workers") settings.workers = false;
        else if (arg == "--flat-out") settings.realTime = false;
        else {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
    }
    // One directory per process: runs side by side (pinned to different cores) must
    // not clear each other's.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("fuwarika-bench-session-" + std::to_string(getpid()))).string();
    std::vector<Run> results;
    for (int i = 0; i < settings.runs; ++i) {
        results.push_back(runOnce(settings, dir));
        const Run& r = results.back();
        std::printf("run %d: %zu frames, worst %.2f ms (frame %ld, %s), p99 %.2f ms\n", i + 1, r.frames.size(),
                    r.all.worst, r.all.worstFrame, r.find(r.all.worstFrame)->scene.c_str(), r.all.p99);
    }
    if (settings.workers && !results.front().misses.empty()) {
        std::printf("read without being decoded ahead:");
        for (const std::string& key : results.front().misses) std::printf(" %s", key.c_str());
        std::printf("\n");
    }
    std::filesystem::remove_all(dir);

    std::printf("\n%-18s %7s %8s %8s %8s  %s\n", "scene", "frames", "p50 ms", "p99 ms", "worst ms",
                "worst frame (median run): what it did");
    for (const std::string& scene : results.front().order) {
        std::vector<double> p50, p99, worst;
        for (const Run& r : results) {
            p50.push_back(r.rows.at(scene).p50);
            p99.push_back(r.rows.at(scene).p99);
            worst.push_back(r.rows.at(scene).worst);
        }
        // The worst frame is nearly always the same frame in every run (the same
        // seed plays the same session); show it from the run in the middle.
        std::vector<const Run*> byWorst;
        for (const Run& r : results) byWorst.push_back(&r);
        std::sort(byWorst.begin(), byWorst.end(),
                  [&](const Run* a, const Run* b) { return a->rows.at(scene).worst < b->rows.at(scene).worst; });
        const Run& mid = *byWorst[(byWorst.size() - 1) / 2];
        const long f = mid.rows.at(scene).worstFrame;
        const auto found = mid.did.find(f);
        std::string did = found == mid.did.end() ? "(no event)" : found->second;
        if (did.size() > 100) did = did.substr(0, 97) + "...";
        std::printf("%-18s %7zu %8.2f %8.2f %8.2f  %ld: %s\n", scene.c_str(), mid.rows.at(scene).frames, median(p50),
                    median(p99), median(worst), f, did.c_str());
    }
    // The frames that saved the profile, each the median over the runs.
    std::printf("saves:");
    for (long frame : results.front().saves) {
        std::vector<double> ms;
        for (const Run& r : results) {
            const Frame* f = r.find(frame);
            ms.push_back(f ? f->ms : 0);
        }
        std::printf(" frame %ld %.2f ms;", frame, median(ms));
    }
    std::printf("\n");
    const Run& worstRun = medianRun(results, [](const Run& r) { return r.all.worst; });
    std::vector<double> p99;
    for (const Run& r : results) p99.push_back(r.all.p99);
    std::printf("session: worst %.2f ms, p99 %.2f ms\n", worstRun.all.worst, median(p99));
    return 0;
}
