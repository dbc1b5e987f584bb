// A node that can show an image file by path (sprites). Frame animations talk to
// their target through this, so actions never depend on the renderer.
#pragma once

#include <string>

namespace engine {

class ImageFileDisplay {
public:
    virtual ~ImageFileDisplay() = default;
    // Shows the image at `path` (an asset path); false when it cannot be loaded,
    // in which case the node keeps what it showed.
    virtual bool setImageFile(const std::string& path) = 0;
};

}  // namespace engine
