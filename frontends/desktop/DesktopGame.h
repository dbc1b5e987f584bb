// The game in a desktop window: SDL2 for the window, input and audio device only;
// the start-up, the frame stepping, the background and the touches are the
// front-end core's (frontends/common). A session can be kept as a headless script
// (--record) and as the headless runner's event log (--log).
//
// Features:
//  [x] a window (any size, high-DPI, fullscreen) showing the whole game (show-all): drawn by
//      the GPU (OpenGL ES 2) at the drawable's own pixels, the bands beside it carrying the
//      scene on; or, with --renderer cpu or no GL, our 640x960 picture letterboxed
//  [x] the mouse's left button and touch screens, several fingers at once
//  [x] minimised or unfocused is the background, shown as a pause; the click back is no touch
//  [x] sound through the default audio device (silent, and says so, without one)
//  [x] web pages and the tweet intent in the user's browser
//  [x] local leaderboards and achievements, saves in the user's data folder
//  [x] --record and --log: the session as a headless script and event log
//  [x] everyone's boards and the journal with --server URL (frontends/online), a transfer with --transfer CODE
//  [ ] ads and the rewarded video (answered by --host, shown nowhere)
//  [ ] the keyboard (any key only brings the game back from a pause)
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
    bool gpu = true;       // --renderer gl (the default) or cpu
    bool verbose = false;  // print host calls and scene changes
    std::string record;    // write the session as a headless script here
    std::string log;       // write the headless runner's event log here
    bool force = false;    // --record and --log may replace files that are there
    std::string server;    // the online service's address; empty: offline, as before the service
    std::string transfer;  // a transfer code to take before the game starts
};

// Runs until the window closes (or --frames); returns the process exit status.
int runDesktopGame(const DesktopOptions& options);

}  // namespace desktop
