/*
 * Draws the quads the renderer has gathered, with those of the overlay trees added after them,
 * through the GL back end, then uses the rest of the call to upload a texture ahead of need. The
 * renderer is put in gather-only mode only when the back end is ready, and the destructor ends
 * that mode.
 */
#include "GpuPresenter.h"

#include "engine/core/Context.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace frontend {

GpuPresenter::GpuPresenter(engine::render::Renderer& renderer, std::function<void()> show)
    : renderer_(renderer),
      textures_(&engine::Context::current().get<engine::render::TextureCache>()),
      show_(std::move(show)) {
    if (gl_.ready()) renderer_.setGatherOnly(true);
}

GpuPresenter::~GpuPresenter() { renderer_.setGatherOnly(false); }

void GpuPresenter::present(const Frame& frame) {
    if (!gl_.ready() || !frame.view) return;
    frame_.begin(engine::render::ScreenPlacement::of(*frame.view), true);
    frame_.add(renderer_.gathered());
    if (!frame.overlays.empty()) {
        // Design points (y up) to the design area's rows (top first), as the game's quads are.
        const auto toRows = engine::AffineTransform::make(1, 0, 0, -1, 0, float(engine::render::Renderer::kHeight));
        overlays_.clear();
        for (engine::Node* tree : frame.overlays) renderer_.recordTree(tree, overlays_, toRows);
        frame_.add(overlays_);
        overlays_.clear();
    }
    gl_.draw(frame_, true);
    sendAhead();
    if (show_) show_();
}

void GpuPresenter::sendAhead() {
    if (!textures_) return;
    // The count last seen starts at all ones, so the first call walks the cache; later ones walk
    // it only when the count has moved.
    if (textures_->additions() != texturesSeen_) {
        texturesSeen_ = textures_->additions();
        textures_->forEachTexture([this](const engine::render::Texture& t) {
            if (looked_.insert(&t).second && !gl_.holds(t)) ahead_.emplace_back(&t);
        });
    }
    while (!ahead_.empty()) {
        // A false result does not use up the frame's turn: the queue moves on until one is sent.
        const bool sent = gl_.prepare(*ahead_.front());
        ahead_.pop_front();
        if (sent) break;
    }
}

}  // namespace frontend
