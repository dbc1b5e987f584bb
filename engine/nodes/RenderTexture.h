// Render-to-texture: an offscreen RGBA target of w x h pixels placed like a node
// (its content rectangle is what it captures), into which a node tree is drawn as
// it stands, and which saves as JPEG (no alpha) or PNG under the writable
// directory. Failures to save are reported, never thrown.
#pragma once

#include <string>

#include "engine/core/Node.h"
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
    // opacities) over what the target holds.
    void drawNode(Node* node);

    // Saves under Context::paths().writable(fileName) and returns the full path. A
    // JPEG is encoded from the target's pixels on the worker (clearing, drawing into
    // or destroying the target first waits for it): read the file only after
    // Worker::awaitFile(path), which reports a failure (as the frame does a fixed
    // number of frames later if nobody asks). A PNG is written at once: empty (and a
    // report) when it could not be.
    std::string saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::JPEG);

    render::Texture* getTexture() const { return texture_.get(); }
    const render::Image& image() const { return texture_->image(); }

    // Shows the captured picture over its content rectangle.
    void draw(render::Renderer& renderer, const AffineTransform& worldTransform) override;

private:
    // Before the pixels change or go: the worker may still be encoding them.
    void awaitSave();

    RefPtr<render::Texture> texture_;
    bool capturing_ = false;
    std::string saving_;  // the JPEG being written from our pixels, if any
};

}  // namespace engine::nodes
