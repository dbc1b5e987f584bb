// A recorded frame put to pixman, for comparison: each quad as the fastest
// pixman call that gives our renderer's pixels (PixmanFrame.cpp says which), with
// one source image per texture the game loads, shared by its quads.
#pragma once

#include <pixman.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrameQuads.h"
#include "engine/render/Image.h"

namespace benchrender {

class PixmanFrame {
public:
    // textures: the frame's images by asset path. exact: the paths that give our
    // pixels; else pixman's fastest, filtering premultiplied texels.
    PixmanFrame(const std::vector<RecordedQuad>& quads, const std::map<std::string, engine::render::Image>& textures,
                bool exact);
    ~PixmanFrame();
    PixmanFrame(const PixmanFrame&) = delete;
    PixmanFrame& operator=(const PixmanFrame&) = delete;

    // Empty when every quad could be put to pixman.
    const std::string& error() const { return error_; }
    // Draws quad i of the frame into target (a8r8g8b8).
    void draw(size_t i, pixman_image_t* target) const;
    // The pixman path quad i takes, for the benchmark's table.
    const std::string& path(size_t i) const { return draws_[i].path; }

    static constexpr int kWidth = 640, kHeight = 960;

private:
    struct Source {
        std::vector<uint32_t> pixels;  // a8r8g8b8 order
        int width = 0;
    };
    // Where a quad's texels come from and how they map to the screen.
    struct Placement {
        engine::render::PixelRect region;
        engine::AffineTransform toTexel;  // target pixels to texels
        bool filtered = false, turned = false;
        bool pad = false;  // PIXMAN_REPEAT_PAD, else NONE
    };
    struct Draw {
        pixman_op_t op = PIXMAN_OP_OVER;
        pixman_image_t* source = nullptr;
        pixman_image_t* mask = nullptr;
        int x = 0, y = 0, w = 0, h = 0;  // destination rectangle
        int sourceX = 0, sourceY = 0;    // the source's pixel at (x, y), for untransformed draws
        int maskX = 0, maskY = 0;
        std::shared_ptr<pixman_region32_t> clip;  // on the target while drawing, when set
        std::string path;
    };

    const Source& pixels(const std::string& texture, const engine::render::Image& image, bool premultiplied,
                         engine::Color4B tint);
    pixman_image_t* view(const Source& source, pixman_format_code_t format, const Placement& at);
    pixman_image_t* keep(pixman_image_t* image);
    Draw put(const RecordedQuad& quad, const engine::render::Image* image);
    // A premultiplied grey g at alpha a (0..255).
    static pixman_color_t solidGrey(int g, int a) {
        const uint16_t c = uint16_t(g * 257);
        return {c, c, c, uint16_t(a * 257)};
    }

    std::map<std::string, std::unique_ptr<Source>> sources_;
    std::vector<pixman_image_t*> images_;  // views, masks, solids: unreferenced at the end
    std::vector<Draw> draws_;
    bool exact_;
    std::string error_;
};

}  // namespace benchrender
