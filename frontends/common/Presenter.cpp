#include "Presenter.h"

#include "engine/render/Renderer.h"

namespace frontend {

const engine::render::Image& SoftwareFrame::compose(const Frame& frame) {
    const engine::render::Image& picture = frame.renderer->framebuffer();
    if (frame.overlays.empty()) return picture;
    copy_ = picture;
    // Design points (y up) to the picture's rows (top first).
    const auto toRows = engine::AffineTransform::make(1, 0, 0, -1, 0, float(picture.height()));
    for (engine::Node* tree : frame.overlays) frame.renderer->drawTree(tree, copy_, toRows);
    return copy_;
}

}  // namespace frontend
