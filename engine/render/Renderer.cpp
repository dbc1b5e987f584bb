#include "engine/render/Renderer.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/render/SpanBlend.h"

namespace engine::render {

namespace {
// Design points (y up) to framebuffer rows (y down).
constexpr AffineTransform kDesignToPixels = AffineTransform::make(1, 0, 0, -1, 0, float(Renderer::kHeight));
}  // namespace

Renderer::Renderer(Context& context)
    : context_(context), framebuffer_(kWidth, kHeight, Color4B(0, 0, 0, 255)) {
    context_.get<Director>().setFrameDrawer(this);
}

Renderer::~Renderer() {
    if (Director* director = context_.find<Director>())
        if (director->getFrameDrawer() == this) director->setFrameDrawer(nullptr);
}

void Renderer::drawFrame(Node* scene, Color4B fade, Node* overlay) {
    quadsDrawn_ = 0;
    clearPending_ = true;
    target_ = &framebuffer_;
    designToTarget_ = kDesignToPixels;
    if (scene) visit(scene, AffineTransform::identity());
    target_ = nullptr;
    if (clearPending_) framebuffer_.fill(Color4B(0, 0, 0, 255));
    clearPending_ = false;
    if (fade.a > 0) {
        for (int y = 0; y < kHeight; ++y)
            blendSolidSpan(framebuffer_.row(y), kWidth, fade, BlendFunc::alphaNonPremultiplied());
    }
    if (overlay) {
        target_ = &framebuffer_;
        visit(overlay, AffineTransform::identity());
        target_ = nullptr;
    }
}

void Renderer::drawTree(Node* root, Image& target, const AffineTransform& designToTarget) {
    if (!root || target.empty()) return;
    Image* previousTarget = target_;
    const AffineTransform previousMapping = designToTarget_;
    target_ = &target;
    designToTarget_ = designToTarget;
    const Node* parent = root->getParent();
    visit(root, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
    target_ = previousTarget;
    designToTarget_ = previousMapping;
}

void Renderer::visit(Node* node, const AffineTransform& parentToWorld) {
    if (!node->isVisible()) return;
    // Hold the node: a draw must not be able to pull it out from under us.
    RefPtr<Node> hold(node);
    const AffineTransform world = parentToWorld * node->getNodeToParentTransform();
    const std::vector<RefPtr<Node>>& children = node->childrenInDrawOrder();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i].get(), world);
    node->draw(*this, world);
    for (; i < children.size(); ++i) visit(children[i].get(), world);
}

void Renderer::drawQuad(const TexturedQuad& quadInDesign) {
    if (!target_) return;
    TexturedQuad q = quadInDesign;
    q.toTarget = designToTarget_ * quadInDesign.toTarget;
    if (target_ == &framebuffer_) {
        if (clearPending_) {
            clearPending_ = false;
            if (!replacesEveryPixel(framebuffer_, q)) framebuffer_.fill(Color4B(0, 0, 0, 255));
        }
        if (quadObserver_) quadObserver_(q);
    }
    render::drawQuad(*target_, q);
    ++quadsDrawn_;
}

bool Renderer::savePng(const std::string& path) {
    Image opaque = framebuffer_;
    for (size_t i = 3; i < opaque.byteSize(); i += 4) opaque.data()[i] = 255;
    std::string error;
    if (!opaque.savePng(path, error)) {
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
