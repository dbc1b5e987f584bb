#include "engine/nodes/RenderTexture.h"

#include <functional>
#include <memory>

#include "engine/core/Context.h"
#include "engine/core/Worker.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace engine::nodes {

// Above 90 the encoder keeps full colour resolution, which a shared screenshot's
// sharp coloured edges need.
constexpr int kJpegQuality = 95;
// A screenshot's bands drawn at a time between frames: two of 640 x 64 take about
// 4 ms at 4x CPU slowdown in the web build, with the frame before it under its third.
constexpr int kBandsAPiece = 2;

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    if (!render::Image::fitsLimits(width, height)) {
        log::error("render", "render texture of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " refused: not a usable size");
        return nullptr;
    }
    RefPtr<RenderTexture> rt = make<RenderTexture>();
    rt->texture_ = render::Texture::renderTarget(render::Image(width, height, Color4B(0, 0, 0, 0)));
    rt->setContentSize(Size(float(width), float(height)));
    rt->setAnchorPoint(Vec2(0.5f, 0.5f));
    return rt;
}

RenderTexture::~RenderTexture() { awaitSave(); }

void RenderTexture::awaitSave() {
    if (!saving_) return;
    // Without a worker (the context has gone) every write has been finished.
    Context* context = Context::currentOrNull();
    if (Worker* worker = context ? context->find<Worker>() : nullptr) worker->awaitFile(savingPath_);
    saving_.reset();
    savingPath_.clear();
}

void RenderTexture::settle() {
    awaitSave();
    if (pending_) {
        pending_->draw(texture_->mutableImage());
        pending_.reset();
    }
    if (changed_) texture_->contentChanged();
    changed_ = false;
}

void RenderTexture::clear(Color4B color) {
    // Whatever was asked for before is covered.
    const render::Image& image = texture_->image();
    pending_ = std::make_unique<render::DrawList>(image.width(), image.height());
    pending_->setBackground(color);
    changed_ = true;
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    const render::Image& image = texture_->image();
    if (!pending_) pending_ = std::make_unique<render::DrawList>(image.width(), image.height());
    // Design points to target pixels: through this node's own content space, with
    // rows counted from the top.
    const AffineTransform toTarget =
        AffineTransform::make(1, 0, 0, -1, 0, float(image.height())) * getWorldToNodeTransform();
    capturing_ = true;
    Context::current().get<render::Renderer>().recordTree(node, *pending_, toTarget);
    capturing_ = false;
    changed_ = true;
    // A picture of a render target is taken while that target is as it is now.
    if (pending_->readsChangingTextures()) settle();
}

std::string RenderTexture::saveToFile(const std::string& fileName, ImageFormat format) {
    Context& context = Context::current();
    const std::string path = context.paths().writable(fileName);
    if (format == ImageFormat::JPEG) {
        // Drawing and encoding take longer than the frame that asked for them. The
        // pixels are the job's until it is done (awaitSave).
        awaitSave();
        saving_ = std::move(pending_);
        savingPath_ = path;
        render::Image* image = &texture_->mutableImage();
        const render::DrawList* list = saving_.get();
        // Where there is no thread for it (a web page), the bands are drawn a few
        // after each frame that left time, then the JPEG is made, so that no frame
        // waits for the whole picture; a thread draws it all at once.
        auto drawn = std::make_shared<int>(0);
        std::function<bool()> ahead;
        if (list)
            ahead = [image, list, drawn] {
                list->drawBands(*image, *drawn, *drawn + kBandsAPiece);
                *drawn += kBandsAPiece;
                return *drawn < list->bands();
            };
        context.get<Worker>().writeFile(
            path,
            [image, list, drawn, path] {
                if (list) list->drawBands(*image, *drawn, list->bands());
                std::string error;
                return image->saveJpeg(path, kJpegQuality, error) ? std::string() : error;
            },
            std::move(ahead));
    } else {
        settle();
        if (std::string error; !texture_->image().savePng(path, error)) {
            log::error("render", "cannot save " + path + ": " + error);
            return {};
        }
    }
    context.get<render::Renderer>().fileWritten(path);
    return path;
}

render::Texture* RenderTexture::getTexture() {
    settle();
    return texture_.get();
}

const render::Image& RenderTexture::image() {
    settle();
    return texture_->image();
}

void RenderTexture::draw(render::Renderer& renderer, const AffineTransform& world) {
    if (capturing_) return;  // a target cannot show itself while it is drawn into
    settle();
    const render::Image& image = texture_->image();
    render::TexturedQuad q;
    q.width = float(image.width());
    q.height = float(image.height());
    q.toTarget = world;
    q.texture = &image;
    q.textureOpaque = texture_->isOpaque();
    q.owner = texture_.get();
    q.region = {0, 0, image.width(), image.height()};
    q.toTexel = AffineTransform::make(1, 0, 0, -1, 0, q.height);
    q.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
    renderer.drawQuad(q);
}

}  // namespace engine::nodes
