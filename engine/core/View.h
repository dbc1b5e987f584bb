// The stand-in for the GL view: a named surface of some size in pixels that shows
// the design area (config::kDesignWidth x kDesignHeight for this game) by a resolution policy, and converts
// between screen pixels (origin top left, y down) and design points (origin
// bottom left, y up). It owns no window; a front end tells it its frame size.
#pragma once

#include <string>

#include "engine/core/Config.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

enum class ResolutionPolicy {
    SHOW_ALL,  // the whole design area visible, aspect kept, borders where needed
};

// Bits of the rendering context a view asks for.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    bool operator==(const GLContextAttrs&) const = default;
};

class View : public Ref {
public:
    // A view of the given frame size; it takes the context attributes set now.
    static RefPtr<View> create(const std::string& name,
                               Size frameSize = Size(config::kDesignWidth, config::kDesignHeight));
    View(const std::string& name, Size frameSize);

    // The attributes views created from now on (in this engine context) use.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    // What this view was created with.
    const GLContextAttrs& getContextAttrs() const { return attrs_; }

    const std::string& getViewName() const { return name_; }
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // With show-all the visible area is the whole design area.
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }

    // Pixels per design point, and where the design area lies in the frame.
    float getScale() const { return scale_; }
    Rect getViewportRect() const { return viewport_; }

    Vec2 pixelToDesign(Vec2 pixel) const;
    Vec2 designToPixel(Vec2 point) const;

private:
    void relayout();

    std::string name_;
    GLContextAttrs attrs_;
    Size frame_;
    Size design_{config::kDesignWidth, config::kDesignHeight};
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    float scale_ = 1;
    Rect viewport_;
};

}  // namespace engine
