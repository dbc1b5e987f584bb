// Runs the engine without a window: a fresh engine context with chosen asset and
// writable directories, frames of exactly 1/60 s, touches injected in design
// points between frames. Tests and the headless runner build on it. It draws
// nothing unless a frame drawer is given to the director.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/Context.h"
#include "engine/core/Geometry.h"

namespace engine {

class Director;

class HeadlessDriver {
public:
    // The frame time every step uses: the float 0.016666668.
    static constexpr float kFrameTime = config::kFrameTime;

    struct Options {
        std::string assetRoot = "resources";
        std::string writableDir = ".";
        int pictureScale = 1;    // the picture set (render::PictureSet), 2 for the 2x one
        bool createView = true;  // a view named "headless" of frameSize pixels
        Size frameSize{config::kDesignWidth, config::kDesignHeight};
        Size designSize{config::kDesignWidth, config::kDesignHeight};  // show-all
    };

    HeadlessDriver();
    explicit HeadlessDriver(const Options& options);
    // Ends the scenes and destroys the context.
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    Context& context() { return *ctx_; }
    Director& director();

    // Runs n frames of kFrameTime each.
    void step(int frames = 1);
    // Frames stepped through this driver.
    uint64_t frame() const { return frames_; }

    // Finger `finger` (a platform pointer id) goes down / moves / lifts / is
    // cancelled at a design point. Delivered at once, between frames.
    void touchDown(int finger, Vec2 point);
    void touchMove(int finger, Vec2 point);
    void touchUp(int finger, Vec2 point);
    void touchCancel(int finger, Vec2 point);
    // Down and up at the same point with `framesHeld` frames between (0: none).
    void tap(Vec2 point, int framesHeld = 0);

private:
    std::unique_ptr<Context> ctx_;
    uint64_t frames_ = 0;
};

}  // namespace engine
