// Render-to-texture: an offscreen RGBA target of w x h pixels placed like a node
// (its content rectangle is what it captures), into which a node tree is drawn as
// it stands, and which saves as JPEG (no alpha) or PNG under the writable
// directory. Failures to save are reported, never thrown.
//
// Clearing and drawing are gathered (a DrawList) and drawn when the pixels are
// needed: by whoever looks at them, or, for a JPEG, on the worker before it
// encodes, so the frame that takes a screenshot only walks the tree.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine::nodes {

enum class ImageFormat { JPEG, PNG };

class RenderTexture : public Node {
public:
    // Null when the size is not a sensible image size.
    static RefPtr<RenderTexture> create(int width, int height);
    ~RenderTexture() override;

    // Sets every pixel (transparent black at creation).
    void clear(Color4B color);
    // Draws node and its subtree (with its parents' transforms, colours and
    // opacities, as they are now) over what the target holds.
    void drawNode(Node* node);

    // Saves under Context::paths().writable(fileName) and returns the full path. A
    // JPEG is drawn and encoded on the worker (clearing, drawing into, looking at
    // or destroying the target first waits for it): read the file only after
    // Worker::awaitFile(path), which reports a failure (as the frame does a fixed
    // number of frames later if nobody asks). A PNG is written at once: empty (and a
    // report) when it could not be.
    std::string saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::JPEG);

    // The picture, with everything asked for drawn.
    render::Texture* getTexture();
    const render::Image& image();

    // Shows the captured picture over its content rectangle.
    void draw(render::Renderer& renderer, const AffineTransform& worldTransform) override;

private:
    // Waits for a save in flight, which owns the pixels until it is done.
    void awaitSave();
    // Draws what was asked for into the pixels, here and now.
    void settle();

    RefPtr<render::Texture> texture_;
    // What is still to be drawn (a clear, then the trees), and what a JPEG being
    // written draws before it encodes; made, filled and dropped on this thread.
    std::unique_ptr<render::DrawList> pending_, saving_;
    std::string savingPath_;
    bool changed_ = false;  // pixels drawn since the texture last looked at them
    bool capturing_ = false;
};

}  // namespace engine::nodes
