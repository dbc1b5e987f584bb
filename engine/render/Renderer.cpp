/*
 * Turns a scene graph into a list of quads and then into pixels. Entry points pick a sink and a
 * design-to-pixel mapping, visit() walks the nodes, and each node's draw() hands its quads back
 * through drawQuad(), which maps them and adds them to the current sink. That sink, its mapping
 * and the frame flag are shared member state, so they must be set before a walk; with no sink,
 * drawQuad() drops the quad. Rasterising starts only once a list is complete.
 */
#include "engine/render/Renderer.h"

#include "engine/render/ImageFiles.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Worker.h"
#include "engine/platform/Log.h"

namespace engine::render {

namespace {
// Design points (y up) to framebuffer rows (y down).
constexpr AffineTransform kDesignToPixels = AffineTransform::make(1, 0, 0, -1, 0, float(Renderer::kHeight));
}  // namespace

Renderer::Renderer(Context& context)
    : context_(context),
      framebuffer_(kWidth, kHeight, Color4B(0, 0, 0, 255)),
      frame_(kWidth, kHeight),
      still_(kWidth, kHeight) {
    // Started now, not in the first frame: a thread that has just started waits
    // for the core behind whatever runs there (the worker decoding the logo's
    // files), where one woken from sleep takes it at once.
    if (Worker::enabledByDefault() && BandHelper::worthwhile()) bands_ = std::make_unique<BandHelper>();
    context_.get<Director>().setFrameDrawer(this);
}

Renderer::~Renderer() {
    // Another drawer may have taken over since construction, so the director is only unhooked if
    // it still points here; find() also allows for a director that is absent.
    if (Director* director = context_.find<Director>())
        if (director->getFrameDrawer() == this) director->setFrameDrawer(nullptr);
}

void Renderer::setGatherOnly(bool on) {
    if (on == gatherOnly_) return;
    gatherOnly_ = on;
    // Back on the CPU (the GPU gone): the framebuffer shows the last frame at
    // once, not the one before the GPU took over.
    if (!on && !gathered_.empty()) drawGathered(framebuffer_);
    // Must follow drawGathered(), which reads these quads. Switching on also ends here, so
    // gathered() stays empty until the next drawFrame().
    gathered_.clear();
}

void Renderer::drawGathered(Image& picture) const {
    if (picture.width() != kWidth || picture.height() != kHeight) picture = Image(kWidth, kHeight);
    DrawList list(kWidth, kHeight);
    list.setBackground(Color4B(0, 0, 0, 255));
    for (const TexturedQuad& q : gathered_.quads()) list.add(q);
    list.draw(picture);
}

void Renderer::drawFrame(Node* scene, Color4B fade, Node* overlay) {
    quadsDrawn_ = 0;
    frame_.clear();
    gathered_.clear();
    firstFrameQuad_ = !gatherOnly_;
    firstReplacesAll_ = false;
    list_ = gatherOnly_ ? static_cast<QuadSink*>(&gathered_) : &frame_;
    listIsFrame_ = true;
    designToTarget_ = kDesignToPixels;
    if (scene) visit(scene, AffineTransform::identity());
    // Disarmed before the fade and overlay: if the scene drew nothing, an overlay quad would
    // otherwise be tested as the frame's first and could cancel the black background.
    firstFrameQuad_ = false;
    if (!firstReplacesAll_ && !gatherOnly_) frame_.setBackground(Color4B(0, 0, 0, 255));
    if (fade.a > 0) {
        TexturedQuad veil;
        veil.width = float(kWidth);
        veil.height = float(kHeight);
        veil.toTarget = kDesignToPixels;
        veil.color = fade;
        veil.blend = BlendFunc::alphaNonPremultiplied();
        // Added straight to the sink, bypassing drawQuad(), so the veil is neither counted nor
        // shown to the quad observer; hence it carries its pixel mapping already.
        list_->add(veil);
    }
    if (overlay) visit(overlay, AffineTransform::identity());
    list_ = nullptr;
    listIsFrame_ = false;
    if (gatherOnly_) return;
    // A second core draws half the bands, unless the workers are off (everything
    // then on the frame thread, as when debugging).
    const Worker* worker = context_.find<Worker>();
    if (!worker || !worker->enabled()) bands_.reset();
    frame_.draw(framebuffer_, &still_, bands_.get());
    frame_.clear();  // lets go of the frame's textures
}

void Renderer::drawTree(Node* root, Image& target, const AffineTransform& designToTarget) {
    if (!root || target.empty()) return;
    DrawList list(target.width(), target.height());
    recordTree(root, list, designToTarget);
    list.draw(target);
}

void Renderer::recordTree(Node* root, QuadSink& list, const AffineTransform& designToTarget) {
    if (!root) return;
    // Saved and restored so that a node's draw() can record another tree in the middle of a frame,
    // after which the frame's remaining quads go to their own list with their own mapping.
    QuadSink* previousList = list_;
    const bool previousIsFrame = listIsFrame_;
    const AffineTransform previousMapping = designToTarget_;
    list_ = &list;
    listIsFrame_ = false;
    designToTarget_ = designToTarget;
    // visit() applies root's own transform, so the walk starts from its parent's; starting from
    // root's would apply it twice.
    const Node* parent = root->getParent();
    visit(root, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
    list_ = previousList;
    listIsFrame_ = previousIsFrame;
    designToTarget_ = previousMapping;
}

void Renderer::visit(Node* node, const AffineTransform& parentToWorld) {
    if (!node->isVisible()) return;
    // Hold the node: a draw must not be able to pull it out from under us.
    RefPtr<Node> hold(node);
    const AffineTransform world = parentToWorld * node->getNodeToParentTransform();
    const std::vector<RefPtr<Node>>& children = node->childrenInDrawOrder();
    size_t i = 0;
    // Relies on the children being sorted by z: with orders -1, 0 and 2, the first child is drawn
    // behind the node, and the loop after draw() continues from i with the other two.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i].get(), world);
    node->draw(*this, world);
    for (; i < children.size(); ++i) visit(children[i].get(), world);
}

void Renderer::drawQuad(const TexturedQuad& quadInDesign) {
    if (!list_) return;
    TexturedQuad q = quadInDesign;
    q.toTarget = designToTarget_ * quadInDesign.toTarget;
    if (listIsFrame_) {
        if (firstFrameQuad_) {
            firstFrameQuad_ = false;
            // Tested after mapping, since the comparison is against framebuffer pixels.
            firstReplacesAll_ = replacesEveryPixel(framebuffer_, q);
        }
        if (quadObserver_) quadObserver_(q);
    }
    list_->add(q);
    ++quadsDrawn_;
}

Image Renderer::drawFrameAt(int scale, Node* scene, Color4B fade, Node* overlay) {
    Image target(kWidth * scale, kHeight * scale, Color4B(0, 0, 0, 255));
    const float s = float(scale);
    // Flips y and scales: at scale 2, design point (10, 950) lands at x 20, y 1920 - 1900 = 20.
    const AffineTransform toTarget = AffineTransform::make(s, 0, 0, -s, 0, float(kHeight * scale));
    DrawList list(target.width(), target.height());
    if (scene) recordTree(scene, list, toTarget);
    if (fade.a > 0) {
        TexturedQuad veil;
        veil.width = float(kWidth);
        veil.height = float(kHeight);
        veil.toTarget = toTarget;
        veil.color = fade;
        veil.blend = BlendFunc::alphaNonPremultiplied();
        list.add(veil);
    }
    if (overlay) recordTree(overlay, list, toTarget);
    list.draw(target);
    return target;
}

bool Renderer::encodePng(const Image& picture, std::vector<uint8_t>& bytes, std::string& error) {
    Image opaque = picture;
    // Alpha is the fourth byte of each pixel (3, 7, 11 and so on); the change is made on a copy,
    // leaving the caller's picture intact.
    for (size_t i = 3; i < opaque.byteSize(); i += 4) opaque.data()[i] = 255;
    return opaque.encodePng(bytes, error);
}

bool Renderer::savePng(const std::string& path) { return savePng(path, framebuffer_); }

bool Renderer::savePng(const std::string& path, const Image& picture) {
    std::vector<uint8_t> bytes;
    std::string error;
    // A failed encode short-circuits the write, so error holds the message of the step that
    // failed, and the observer hears only of successful saves.
    if (!encodePng(picture, bytes, error) || !writeFileWhole(path, bytes, error)) {
        log::error("render", "cannot save the frame to " + path + ": " + error);
        return false;
    }
    fileWritten(path);
    return true;
}

void Renderer::fileWritten(const std::string& path) {
    if (fileObserver_) fileObserver_(path);
}

}  // namespace engine::render
