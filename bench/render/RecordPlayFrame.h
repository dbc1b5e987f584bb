// Records the frame the renderer's benchmark draws: the game itself plays a
// normal play at producer level 9999 (taps and slides as in bench_play) through
// the headless runner, and of its frames at full growth the one whose quads cover
// the most pixels is kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "FrameQuads.h"

namespace benchrender {

struct RecordedFrame {
    std::vector<RecordedQuad> quads;
    std::string description;  // which frame it is, for the fixture's header
};

std::optional<RecordedFrame> recordHeaviestPlayFrame(const std::string& resources, std::string& error);

}  // namespace benchrender
