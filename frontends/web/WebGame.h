// The game in a web page: the page hands in the canvas size, touches in canvas
// pixels, the page's visibility and its display frames; the front-end core
// (frontends/common) steps the game in whole frames of 1/60 s from the frames'
// times, and the page shows the picture letterboxed (show-all). Leaderboards and
// achievements are the local services', shown over the frozen game.
//
// Features (of what a browser can give the game):
//  [x] the picture drawn by the GPU (WebGL 1) at the canvas's own pixels, the canvas
//      the window's CSS box times its device pixel ratio, the bands beside the design
//      area carrying the scene on; the CPU's 640x960 picture letterboxed without WebGL,
//      with ?renderer=cpu, or after a lost context that is not back within a second
//  [x] the 2x pictures where the GPU draws above 1.25 pixels a point, downloaded
//      once the game runs (the page, fuwarika_pictures_wanted) and taken up from
//      the next scene
//  [x] the pictures a scene asks for ahead decoded by a worker of the page's, off its thread
//  [x] pointers: mouse, touch and pen, several at once
//  [x] the background when the page is hidden (tab switched, phone locked)
//  [x] sound through Web Audio (an audio worklet pulling the mixer)
//  [x] saves and local records in IndexedDB, written after every save
//  [x] web pages and the tweet intent in a new tab
//  [x] local leaderboards and achievements, and everyone's boards and the journal of plays
//      with the online service at the page's own origin (frontends/online), a transfer
//      code from the address (?transfer=CODE) taken before the game starts
//  [ ] ads and the rewarded video (no host in a page: the game's defaults apply)
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Cloud.h"
#include "frontends/common/GameHost.h"
#include "PageDecoder.h"
#include "WebGpu.h"
#include "engine/render/Image.h"

namespace web {

struct WebOptions {
    std::string resources = "/resources";
    std::string dataDir = "/data";  // IndexedDB-backed; read back before start
    std::optional<unsigned> seed;
    bool manualClock = false;  // frames run only through step() (tests, benchmark)
    bool gpu = true;           // --renderer gl (the default) or cpu
    // The picture set asked for whatever the renderer draws at (?pictures=N): 0
    // leaves it to the renderer (the CPU's 640x960 picture wants the 1x set).
    int pictures = 0;
    // --online: the service at the page's origin; --online-if-registered: only when
    // this browser's data has a journal (the origin did not answer, offline).
    enum class Online { Off, On, IfRegistered } online = Online::Off;
    std::string transfer;  // --transfer CODE: taken before the game starts
};

class WebGame : public frontend::Presenter {
public:
    // The page's pointer phases, as page/game.js numbers them (its `phases`).
    enum class Phase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

    explicit WebGame(const WebOptions& options);
    ~WebGame() override;

    // The canvas's size in device pixels.
    void resize(int width, int height);
    // One pointer by its page id at canvas pixels (origin top left).
    void touch(Phase phase, int id, float x, float y);
    // Hidden (the tab switched, the phone locked) is the background.
    void setHidden(bool hidden);
    // A line on the notice board over the game.
    void notice(const std::string& text);

    // A display frame at `millis` (the page's clock): runs the frames due and
    // shows the picture when any ran. Nothing with the manual clock.
    void displayFrame(double millis);
    // Runs exactly `frames` frames now and shows the picture.
    void step(int frames);
    // Runs them without showing them.
    void runFrames(int frames);

    // The picture set the screen wants (the page fetches the 2x pictures for 2),
    // and the word that they are in the file system: taken up from the next scene.
    int picturesWanted() const { return host_.picturesWanted(); }
    void picturesArrived() { host_.picturesArrived(); }
    // The pictures the page's worker decodes ahead.
    PageDecoder& decoder() { return decoder_; }

    // Fills `frames` stereo frames at 48 kHz.
    void pullAudio(float* out, int frames);
    // A line of JSON: frame, scene, whether its entry has finished, the notice up,
    // the picture set in use, the saved values.
    std::string status();
    // The CPU's picture of the last frame, 640 x 960 RGBA, whichever renderer shows it.
    const uint8_t* pixels();
    // The GPU's: the frame drawn now and read back (empty with the CPU renderer).
    const std::vector<uint8_t>& gpuPixels(int& width, int& height);
    std::string gpuStats() const;
    // The design area on the canvas (the view's viewport, y from the top) as JSON.
    std::string designArea();

    void present(const frontend::Frame& frame) override;

private:
    // The picture set for what draws the frame now (or the one ?pictures asked for).
    void fitPictures();
    // Presents, after falling back to the CPU when the GPU's context has been
    // gone too long.
    void show();
    // A file is read ahead after a frame that took less than this (milliseconds):
    // a third of a 60 Hz frame, so that the frame and the file fit in one.
    static constexpr double kAheadAfterFramesUnderMs = 5.5;
    // Files are read ahead in the first frame until it has taken this long.
    static constexpr double kAheadAtStartMs = 100;

    // Before the game starts: a transfer code on its way, then the start.
    void waitToStart();
    // The journal's files follow the saves to IndexedDB.
    void syncJournal();

    WebOptions options_;
    PageDecoder decoder_;                   // outlives the texture cache that asks it
    std::unique_ptr<online::Cloud> cloud_;  // the online service; outlives the game the host runs
    frontend::GameHost host_;
    std::optional<frontend::GameStart> pendingStart_;  // held while a transfer code is taken
    bool transferDone_ = false, transferTaken_ = false;
    std::string transferWhy_;
    uint64_t journalWrites_ = 0;
    std::unique_ptr<WebGpu> gpu_;  // null: the CPU renderer
    engine::render::Image cpuPicture_;
    frontend::SoftwareFrame picture_;
    std::vector<uint32_t> shown_;  // the picture as the page shows it
    std::string scene_ = "none";
    bool entered_ = false;
};

}  // namespace web
