// Frames per second of the real game (start hook, scenes, assets) through a whole
// normal play with taps and slides, run by the headless runner with and without
// drawing. The figure counts the play's own frames, from the play scene's entry to
// the change to the result; loading the assets at start is timed apart. The goal
// is 500 fps drawn and 50,000 not drawn on one core (taskset -c N: the frame
// thread draws alone); on two, a second thread draws some of each frame's rows.
//
// Options: --loops portable|sse41|avx2 (the widest vector loops the renderer may
// run; by default the widest this CPU has).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Runner.h"
#include "engine/render/CpuLoops.h"

namespace {

using Clock = std::chrono::steady_clock;

// Menu, help, a 20-second play with a tap every 6 frames and a slide every 40.
std::string playScript() {
    std::string s = "until MainMenuScene\npress NODE_MENU/0\nuntil HelpScene\ntap 320 480\nuntil GameScene\nwait 200\n";
    for (int f = 0; f < 1240; f += 40) {
        for (int t = 0; t < 4; ++t) s += "tap 330 300\nwait 5\n";
        s += "down 0 320 300\nmove 0 360 300\nmove 0 400 300\nmove 0 330 300\nmove 0 280 300\nup 0 280 300\nwait 12\n";
    }
    s += "until HelpScene\n";
    return s;
}

struct Run {
    long frames = 0;     // the play's frames
    double seconds = 0;  // their time
    double startup = 0;  // from start to the menu
};

Run runOnce(bool draw, const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Run run;
    Clock::time_point begin = Clock::now(), playStart;
    long playFrame = -1;
    headless::RunnerOptions o;
    o.resources = FUWARIKA_SOURCE_DIR "/resources";
    o.dataDir = dir;
    o.seed = 11;
    o.script = playScript();
    o.draw = draw;
    o.onEvent = [&](const headless::Json& e) {
        if (e["type"] != "scene") return;
        if (e["event"] == "entered" && e["scene"] == "MainMenuScene" && run.startup == 0)
            run.startup = std::chrono::duration<double>(Clock::now() - begin).count();
        if (e["event"] == "entered" && e["scene"] == "GameScene") {
            playStart = Clock::now();
            playFrame = e["frame"];
        }
        if (e["event"] == "enter" && e["scene"] == "SceneChangeScene" && playFrame > 0 && run.frames == 0) {
            run.frames = long(e["frame"]) - playFrame;
            run.seconds = std::chrono::duration<double>(Clock::now() - playStart).count();
        }
    };
    headless::RunResult r = headless::Runner(o).run();
    if (r.exitCode != 0) std::fprintf(stderr, "bench_play: run failed: %s\n", r.error.c_str());
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const auto loops =
            !std::strcmp(argv[i], "--loops") && i + 1 < argc ? engine::render::cpuLoopsNamed(argv[++i]) : std::nullopt;
        if (!loops) {
            std::fprintf(stderr, "usage: bench_play [--loops portable|sse41|avx2]\n");
            return 2;
        }
        engine::render::limitCpuLoops(*loops);
    }
    const std::string dir = (std::filesystem::temp_directory_path() / "fuwarika-bench-play").string();
    runOnce(false, dir);  // the OS's file cache warms up; every run is a fresh game
    Run drawn = runOnce(true, dir);
    Run bare = runOnce(false, dir);
    std::printf("start-up to the menu: %.1f ms\n", bare.startup * 1000);
    std::printf("drawn: %ld play frames in %.3f s (%.3f ms a frame)\n", drawn.frames, drawn.seconds,
                drawn.seconds * 1000 / drawn.frames);
    std::printf("not drawn: %ld play frames in %.4f s (%.2f us a frame)\n", bare.frames, bare.seconds,
                bare.seconds * 1e6 / bare.frames);
    std::printf("play: %.0f fps drawn, %.0f fps not drawn\n", drawn.frames / drawn.seconds, bare.frames / bare.seconds);
    return 0;
}
