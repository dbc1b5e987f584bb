#include "engine/core/View.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"

namespace engine {

namespace {
// Per engine context, so a test's settings never leak into the next test.
struct ViewSettings : Service {
    explicit ViewSettings(Context&) {}
    GLContextAttrs attrs;
};
}  // namespace

RefPtr<View> View::create(const std::string& name, Size frameSize) { return make<View>(name, frameSize); }

View::View(const std::string& name, Size frameSize)
    : name_(name), attrs_(getGLContextAttrs()), frame_(frameSize), design_(frameSize) {
    relayout();
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) { Context::current().get<ViewSettings>().attrs = attrs; }
GLContextAttrs View::getGLContextAttrs() { return Context::current().get<ViewSettings>().attrs; }

void View::setFrameSize(Size pixels) {
    frame_ = pixels;
    relayout();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) return;  // keeps the conversions finite
    design_ = Size(width, height);
    policy_ = policy;
    relayout();
}

void View::relayout() {
    if (!(design_.width > 0) || !(design_.height > 0) || !(frame_.width > 0) || !(frame_.height > 0)) {
        scale_ = 1;
        viewport_ = Rect(0, 0, design_.width, design_.height);
        return;
    }
    scale_ = std::min(frame_.width / design_.width, frame_.height / design_.height);
    const float w = design_.width * scale_, h = design_.height * scale_;
    // Borders split evenly on the two sides, the design area starting on a whole
    // pixel: at a whole scale its texels then fall on whole pixels.
    viewport_ = Rect(std::round((frame_.width - w) * 0.5f), std::round((frame_.height - h) * 0.5f), w, h);
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
    const float yUp = frame_.height - pixel.y;
    return {(pixel.x - viewport_.minX()) / scale_, (yUp - viewport_.minY()) / scale_};
}

Vec2 View::designToPixel(Vec2 point) const {
    const float x = point.x * scale_ + viewport_.minX();
    const float yUp = point.y * scale_ + viewport_.minY();
    return {x, frame_.height - yUp};
}

}  // namespace engine
