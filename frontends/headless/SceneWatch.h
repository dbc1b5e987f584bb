// Follows the director's scene changes for the log and for `until`: which scene
// entered last and whether its entry transition has finished.
#pragma once

#include <functional>

#include "engine/core/Director.h"

namespace headless {

class SceneWatch {
public:
    using Report = std::function<void(const char* event, engine::Scene* scene)>;

    void attach(engine::Director& director, Report report);
    void detach();

    // True when the scene that entered last has finished its entry transition.
    bool entered() const { return entered_; }

private:
    engine::Director* director_ = nullptr;
    engine::Scene* last_ = nullptr;  // only compared, never dereferenced
    bool entered_ = false;
};

}  // namespace headless
