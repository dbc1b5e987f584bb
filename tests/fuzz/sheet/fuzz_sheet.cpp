// libFuzzer target for the sprite-sheet property list: never crash, and every
// frame it keeps has a real rectangle and source size (the frame cache divides by
// them and cuts textures with them).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/SpriteSheet.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::vector<std::string> skipped;
    auto sheet = engine::render::parseSpriteSheet(xml, error, &skipped);
    if (!sheet) {
        fuzz::check(!error.empty(), "sheet", "a refused sheet has no reason");
        return 0;
    }
    for (const auto& f : sheet->frames) {
        fuzz::check(!f.name.empty(), "sheet", "a frame without a name");
        fuzz::check(f.rect.size.width > 0 && f.rect.size.height > 0 && f.rect.origin.x >= 0 && f.rect.origin.y >= 0,
                    "sheet", "a frame with an empty or negative rectangle");
        fuzz::check(f.sourceSize.width > 0 && f.sourceSize.height > 0, "sheet", "a frame with an empty source size");
        fuzz::check(std::isfinite(f.offset.x) && std::isfinite(f.offset.y) && std::isfinite(f.rect.size.width) &&
                        std::isfinite(f.rect.size.height) && std::isfinite(f.sourceSize.width),
                    "sheet", "a frame with a number that is not finite");
    }
    return 0;
}
