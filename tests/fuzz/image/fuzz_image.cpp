// libFuzzer target for image decoding (PNG, JPEG and whatever else the decoder
// recognises) through our bounded loader: never crash, never allocate past the
// limits, and an accepted image is exactly as big as it says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Image.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto image = engine::render::Image::decode(data, size, error);
    if (!image) {
        fuzz::check(!error.empty(), "image", "a refused image has no reason");
        return 0;
    }
    fuzz::check(engine::render::Image::fitsLimits(image->width(), image->height()), "image",
                "accepted an image past the limits");
    fuzz::check(image->byteSize() == size_t(image->width()) * size_t(image->height()) * 4, "image",
                "pixel buffer of the wrong size");
    (void)image->isOpaque();  // reads every pixel, so ASan sees the whole buffer
    return 0;
}
