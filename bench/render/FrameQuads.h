// One frame as the renderer is given it: its quads in drawing order, in
// framebuffer pixels, each texture named by its asset path. Written as text, one
// quad a line, so a recorded frame can be committed and read back exactly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace benchrender {

struct RecordedQuad {
    std::string texture;                // asset path; empty for a plain quad
    engine::render::TexturedQuad quad;  // its texture pointer is not kept
};

// `header` goes first, each of its lines as a comment.
bool writeFrame(const std::string& path, const std::string& header, const std::vector<RecordedQuad>& quads,
                std::string& error);
std::optional<std::vector<RecordedQuad>> readFrame(const std::string& path, std::string& error);

}  // namespace benchrender
