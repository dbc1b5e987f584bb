// The GPU's presenter: while it lives the renderer only gathers each frame's
// quads, and the presenter draws them, and those of the layers over the game (a
// service screen, the banner, the pause sign), with the GL back end at the
// surface's own pixels, the bands beside the design area carrying the scene on.
// The front end makes it with its GL context current, keeps that context current
// while presenting and puts the drawing on the screen in `show` (a buffer swap).
// Screenshots, render targets and the runner's pictures stay the CPU's.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <unordered_set>

#include "Presenter.h"
#include "engine/render/GpuFrame.h"
#include "engine/render/QuadList.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine::render {
class TextureCache;
}

namespace frontend {

class GpuPresenter : public Presenter {
public:
    GpuPresenter(engine::render::Renderer& renderer, std::function<void()> show);
    // The renderer draws on the CPU again, from the last frame gathered.
    ~GpuPresenter() override;

    // Whether the GL back end was made (a shader that does not compile: why()).
    bool ready() const { return gl_.ready(); }
    const std::string& why() const { return gl_.why(); }
    // The GL in use, for the log.
    const std::string& description() const { return gl_.description(); }

    void present(const Frame& frame) override;

    // The GL context is gone (a browser's, lost): nothing is drawn until it is
    // back and contextRestored() has made the back end anew.
    void contextLost() { gl_.contextLost(); }
    bool contextRestored() { return gl_.restore(); }

    // The last present's draw calls, uploads and quads.
    const engine::render::GlRenderer::Stats& lastFrame() const { return gl_.lastFrame(); }

private:
    // One texture a frame sent ahead of its first use, from the textures the game
    // has loaded: a scene's pictures go while it fades in or waits, not in the
    // frame that first shows them (the letters' 4 MB sheet at the play's first tap).
    void sendAhead();

    engine::render::Renderer& renderer_;
    engine::render::TextureCache* textures_;
    std::function<void()> show_;
    engine::render::GlRenderer gl_;
    engine::render::GpuFrame frame_;
    engine::render::QuadList overlays_;
    uint64_t texturesSeen_ = ~uint64_t(0);
    std::unordered_set<const engine::render::Texture*> looked_;
    std::deque<engine::RefPtr<const engine::render::Texture>> ahead_;
};

}  // namespace frontend
