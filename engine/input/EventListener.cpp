/*
 * Finds a touch by pointer identity among those the listener has claimed.
 */
#include "engine/input/EventListener.h"

namespace engine::input {

bool EventListenerTouchOneByOne::hasClaimed(const Touch* t) const {
    for (const auto& c : claimed_) {
        if (c.get() == t) return true;
    }
    return false;
}

}  // namespace engine::input
