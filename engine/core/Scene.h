// The root of a tree the director shows. Its content size is the visible size and
// its position places its origin (the anchor is ignored for position).
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
    static RefPtr<Scene> create();
};

}  // namespace engine
