// The game in a desktop window: SDL2 for the window, input and audio device only.
// Our renderer's framebuffer is shown letterboxed (show-all), frames step at a
// fixed 1/60 s from real time, and minimising or losing focus is the background
// (shown as a pause, left by a click that is not a touch). Leaderboards and
// achievements are the local services' (frontends/local). A session can be kept
// as a headless script (--record) and as the headless runner's event log (--log).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace desktop {

struct DesktopOptions {
    std::string resources;
    std::string dataDir;
    std::optional<unsigned> seed;
    std::optional<long> frames;  // quit after this many frames
    std::map<std::string, bool> host;
    float scale = 0;  // window size as a multiple of 640x960; 0: fit the display
    bool fullscreen = false;
    bool verbose = false;  // print host calls and scene changes
    std::string record;    // write the session as a headless script here
    std::string log;       // write the headless runner's event log here
};

// Runs until the window closes (or --frames); returns the process exit status.
int runDesktopGame(const DesktopOptions& options);

}  // namespace desktop
