/*
 * Owns one engine context and drives its director by hand. The constructor sets up paths, picture
 * set, view and frame interval before a frame can run; after that, time passes only through
 * step(), and touches go straight to the context's dispatcher from the caller's thread of control.
 */
#include "engine/core/HeadlessDriver.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/PictureSet.h"

namespace engine {

HeadlessDriver::HeadlessDriver() : HeadlessDriver(Options{}) {}

HeadlessDriver::HeadlessDriver(const Options& options) : ctx_(std::make_unique<Context>()) {
    // The paths go in before the first service is asked for below.
    ctx_->paths().assetRoot = options.assetRoot;
    ctx_->paths().writableDir = options.writableDir;
    // A set that is not there is said once; the 1x pictures are drawn then.
    if (options.pictureScale != 1) ctx_->get<render::PictureSet>().use(options.pictureScale);
    Director& d = director();
    if (options.createView) {
        auto view = View::create("headless", options.frameSize);
        view->setDesignResolutionSize(options.designSize.width, options.designSize.height, ResolutionPolicy::SHOW_ALL);
        d.setOpenGLView(view);
    }
    d.setAnimationInterval(1.0 / config::kFramesPerSecond);
}

HeadlessDriver::~HeadlessDriver() { ctx_.reset(); }

Director& HeadlessDriver::director() { return ctx_->get<Director>(); }

// A count of zero or less runs nothing. The driver's own counter also rises while the director's
// animation is stopped, so it can run ahead of getTotalFrames().
void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        director().mainLoop(kFrameTime);
        ++frames_;
    }
}

void HeadlessDriver::touchDown(int finger, Vec2 p) {
    ctx_->get<input::EventDispatcher>().handleTouchesBegin({finger}, {p});
}
void HeadlessDriver::touchMove(int finger, Vec2 p) {
    ctx_->get<input::EventDispatcher>().handleTouchesMove({finger}, {p});
}
void HeadlessDriver::touchUp(int finger, Vec2 p) {
    ctx_->get<input::EventDispatcher>().handleTouchesEnd({finger}, {p});
}
void HeadlessDriver::touchCancel(int finger, Vec2 p) {
    ctx_->get<input::EventDispatcher>().handleTouchesCancel({finger}, {p});
}

void HeadlessDriver::tap(Vec2 point, int framesHeld) {
    // A finger id no test uses for its own fingers.
    const int finger = 1000;
    touchDown(finger, point);
    // Held frames are ordinary steps: tap(p, 3) moves frame() on by 3.
    if (framesHeld > 0) step(framesHeld);
    touchUp(finger, point);
}

}  // namespace engine
