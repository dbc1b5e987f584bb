// What a front end shows over the frozen game while it is away from the player
// (the window lost focus or was minimised): the picture dimmed, a pause sign and
// how to go on. The front end's own layer: the game knows nothing of it.
#pragma once

#include "engine/core/Node.h"

namespace local {

class PauseSign {
public:
    PauseSign();
    engine::Node* root() { return root_.get(); }

private:
    engine::RefPtr<engine::Node> root_;
};

}  // namespace local
