// Frames per second of the real game (start hook, scenes, assets) through a whole
// normal play with taps and slides, run by the headless runner with and without
// drawing. One core; the goal is 500 fps drawn and 50,000 not drawn.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Runner.h"

namespace {

// Menu, help, a 20-second play with a tap every 6 frames and a slide every
// 40, then the result's help.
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
    long frames;
    double seconds;
};

Run runOnce(bool draw, const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    headless::RunnerOptions o;
    o.resources = FUWARIKA_SOURCE_DIR "/resources";
    o.dataDir = dir;
    o.seed = 11;
    o.script = playScript();
    o.draw = draw;
    headless::Runner runner(o);
    auto start = std::chrono::steady_clock::now();
    headless::RunResult r = runner.run();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.exitCode != 0) std::fprintf(stderr, "bench_play: run failed: %s\n", r.error.c_str());
    return {r.frames, seconds};
}

}  // namespace

int main() {
    const std::string dir = (std::filesystem::temp_directory_path() / "fuwarika-bench-play").string();
    runOnce(false, dir);  // warm the caches of the OS, not ours: each run is a fresh game
    Run drawn = runOnce(true, dir);
    Run bare = runOnce(false, dir);
    double drawnFps = drawn.frames / drawn.seconds, bareFps = bare.frames / bare.seconds;
    std::printf("drawn: %ld frames in %.3f s\n", drawn.frames, drawn.seconds);
    std::printf("not drawn: %ld frames in %.3f s\n", bare.frames, bare.seconds);
    std::printf("play: %.0f fps drawn, %.0f fps not drawn\n", drawnFps, bareFps);
    return 0;
}
