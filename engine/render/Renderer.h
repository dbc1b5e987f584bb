// The software renderer of one engine context: walks the scene graph in draw order
// and fills a 640 x 960 RGBA8 framebuffer (one design point per pixel), the
// transition's fade on top. It reads nodes only through their public API and never
// changes the scene. The same pixels feed the window, screenshots and tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/Context.h"
#include "engine/core/FrameDrawer.h"
#include "engine/core/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/QuadList.h"
#include "engine/render/Rasterizer.h"

namespace engine {
class Node;
}

namespace engine::render {

class Renderer : public Service, public FrameDrawer {
public:
    static constexpr int kWidth = config::kDesignWidth;
    static constexpr int kHeight = config::kDesignHeight;

    // Registers itself as the director's frame drawer.
    explicit Renderer(Context& context);
    ~Renderer() override;

    // Clears the framebuffer to opaque black, draws the scene, then the fade colour
    // (normal alpha blending) over the whole frame, then the overlay tree. The
    // frame's quads are gathered first, then drawn in bands (DrawList), from the
    // last frame's picture of the layers that stood still (StillLayers), on this
    // thread and a second core's (BandHelper).
    // With gatherOnly() the quads are only gathered (gathered()).
    void drawFrame(Node* scene, Color4B fade, Node* overlay = nullptr) override;

    // Frames shown by a GPU back end: drawFrame gathers the frame's quads and
    // draws nothing, so the frame costs the CPU no rasterising; framebuffer()
    // keeps the last picture drawn here. Render targets and screenshots are
    // drawn here either way. Switched off, the framebuffer gets the last gathered
    // frame's picture at once.
    void setGatherOnly(bool on);
    bool gatherOnly() const { return gatherOnly_; }
    // The last frame's quads in framebuffer pixels, in drawing order, the fade's
    // veil and the overlay included, over opaque black; empty unless gatherOnly().
    const QuadList& gathered() const { return gathered_; }
    // The CPU's picture of the last gathered frame (what drawFrame would have
    // drawn), into `picture` (made 640 x 960).
    void drawGathered(Image& picture) const;

    // Draws `root` and its subtree as they stand (its parents' transforms, colours
    // and opacities included) into `target`, whose pixels cover the design
    // rectangle that designToTarget maps onto it.
    void drawTree(Node* root, Image& target, const AffineTransform& designToTarget);
    // The same, gathered into `list` (after what it holds) to be drawn later: how
    // render-to-texture hands its picture to the worker, and how a front end adds
    // its own layers to a frame the GPU shows.
    void recordTree(Node* root, QuadSink& list, const AffineTransform& designToTarget);

    // The frame drawFrame would draw, at `scale` pixels a point (640 * scale x
    // 960 * scale) on one thread, leaving the framebuffer as it is: what a screen
    // of that density shows from the 2x pictures (the runner's screenshots with
    // them). At scale 1 it is the framebuffer's picture.
    Image drawFrameAt(int scale, Node* scene, Color4B fade, Node* overlay = nullptr);

    // For nodes' draw(): one quad whose toTarget maps quad space to design points;
    // it goes to the picture being gathered now.
    void drawQuad(const TexturedQuad& quadInDesign);

    // The last frame: RGBA8, 640 x 960, top row first, stride 640 * 4. The alpha
    // channel is what GL-style blending leaves; the screen shows the colour.
    const Image& framebuffer() const { return framebuffer_; }
    const uint8_t* pixels() const { return framebuffer_.data(); }
    Color4B pixelAt(int x, int y) const { return framebuffer_.pixel(x, y); }

    // A picture as an opaque PNG file's bytes; false and why on failure.
    static bool encodePng(const Image& picture, std::vector<uint8_t>& bytes, std::string& error);
    // Writes the last frame (or another picture) as an opaque PNG; false (and a
    // report) on failure.
    bool savePng(const std::string& path);
    bool savePng(const std::string& path, const Image& picture);

    // Number of quads drawn (or gathered) in the last frame, the veil not counted
    // (for tests and front ends' stats).
    int quadsDrawn() const { return quadsDrawn_; }

    // Told of every picture file written through the renderer (frame PNGs,
    // render-texture saves) by its full path, in the order they were asked for. A
    // JPEG may still be on its way: read it after Worker::awaitFile(path). Empty:
    // nobody.
    using FileObserver = std::function<void(const std::string& path)>;
    void setFileObserver(FileObserver observer) { fileObserver_ = std::move(observer); }
    // Called by writers once a file is written, or given to the worker to write.
    void fileWritten(const std::string& path);

    // Told of every quad of a frame but the veil, mapped to the framebuffer's
    // pixels, as it is gathered (how a frame is recorded for the renderer's
    // benchmark). Empty: nobody.
    using QuadObserver = std::function<void(const TexturedQuad& inPixels)>;
    void setQuadObserver(QuadObserver observer) { quadObserver_ = std::move(observer); }

private:
    void visit(Node* node, const AffineTransform& parentToWorld);

    Context& context_;
    Image framebuffer_;
    DrawList frame_;
    StillLayers still_;                  // the frame's layers that stand still, drawn once
    std::unique_ptr<BandHelper> bands_;  // while the workers are on
    QuadList gathered_;                  // the frame's quads, with gatherOnly_
    bool gatherOnly_ = false;
    QuadSink* list_ = nullptr;  // where quads go now
    bool listIsFrame_ = false;  // list_ is the frame's
    AffineTransform designToTarget_;
    int quadsDrawn_ = 0;
    // The frame is cleared to black, unless its first quad replaces every pixel
    // anyway (the play's background does).
    bool firstFrameQuad_ = false, firstReplacesAll_ = false;
    FileObserver fileObserver_;
    QuadObserver quadObserver_;
};

}  // namespace engine::render
