// The page's GPU: a WebGL 1 context on the game's canvas and the GPU presenter
// drawing into it, at the canvas's own pixels. A context the browser takes away
// is waited for a second: back within it, the presenter is made anew (every
// texture sent again) and the play goes on; not back, the page falls back to the
// CPU renderer (WebGame). No game rule here, and GL calls only in engine/render.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontends/common/GpuPresenter.h"

namespace web {

class WebGpu {
public:
    // A context on the canvas "#game" and the presenter on it; null, with the
    // reason in `why`, when the browser gives no WebGL or the back end fails.
    static std::unique_ptr<WebGpu> create(engine::render::Renderer& renderer, std::string& why);
    ~WebGpu();
    WebGpu(const WebGpu&) = delete;
    WebGpu& operator=(const WebGpu&) = delete;

    frontend::Presenter& presenter() { return presenter_; }
    // False once the context has been gone longer than kPatience: the CPU takes over.
    bool usable(double nowMillis) const;
    bool lost() const { return lostAt_ >= 0; }

    // For the tests and the benchmark: the frame drawn now and the canvas read
    // back in the same task (a WebGL canvas keeps nothing after it is shown):
    // RGBA, top row first, the canvas's size; and the last frame's figures as JSON.
    const std::vector<uint8_t>& drawAndRead(const frontend::Frame& frame, int& width, int& height);
    std::string stats() const;

    static constexpr double kPatience = 1000;  // milliseconds a lost context is waited for

private:
    WebGpu(engine::render::Renderer& renderer, int context);
    static int onLost(int, const void*, void* self);
    static int onRestored(int, const void*, void* self);

    int context_;
    frontend::GpuPresenter presenter_;
    double lostAt_ = -1;
    int restores_ = 0;
    std::vector<uint8_t> read_;
};

}  // namespace web
