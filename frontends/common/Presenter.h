// The presenting seam: what a front end shows for a frame. The core hands a
// presenter the game's frame (the renderer, whose framebuffer is the picture
// screenshots and tests read), the node trees shown over the game (a service
// screen, the banner, the pause sign: never part of the game's own picture) and
// the view that maps design points to device pixels. A presenter puts that on
// the screen its own way: the software one below draws the trees over a copy of
// the framebuffer and the front end shows the copy letterboxed; a GPU presenter
// draws the frame's gathered quads and the trees' at the screen's own pixels.
#pragma once

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/View.h"
#include "engine/render/Image.h"

namespace engine::render {
class Renderer;
}

namespace frontend {

struct Frame {
    engine::render::Renderer* renderer = nullptr;  // the game's frame, drawn (and the overlays' drawer)
    std::vector<engine::Node*> overlays;           // over the game, in this order; no nulls
    const engine::View* view = nullptr;            // design points <-> device pixels, the viewport
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void present(const Frame& frame) = 0;
};

// The frame as one 640x960 picture on the CPU: the framebuffer itself when nothing
// is over it, else a copy with the overlays drawn on (the framebuffer stays untouched).
class SoftwareFrame {
public:
    const engine::render::Image& compose(const Frame& frame);

private:
    engine::render::Image copy_;
};

}  // namespace frontend
