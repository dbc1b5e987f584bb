/*
 * Turns platform pointer events into touches through two tables keyed by platform id: down_ holds
 * the pointers the game knows of, swallowed_ those whose events are dropped. cancelAll moves every
 * id from the first to the second.
 */
#include "Pointers.h"

namespace frontend {

std::optional<Touch> Pointers::route(Phase phase, intptr_t platformId, engine::Vec2 point) {
    if (swallowed_.count(platformId)) {
        // A new press means the swallowed one ended where the platform could not see it.
        const bool stale = phase == Phase::Down;
        if (phase == Phase::Up || phase == Phase::Cancel || stale) swallowed_.erase(platformId);
        if (!stale) return std::nullopt;
    }
    auto held = down_.find(platformId);
    if (phase == Phase::Down) {
        if (held != down_.end()) return std::nullopt;
        int id = 0;
        // With 0 and 2 held, the first pass moves id to 1 and the second finds it free and stops.
        for (bool taken = true; taken && id < kMaxIds;) {
            taken = false;
            for (const auto& [_, h] : down_) taken = taken || h.id == id;
            if (taken) ++id;
        }
        if (id == kMaxIds) return std::nullopt;
        down_[platformId] = Held{id, point};
        return Touch{Phase::Down, id, point};
    }
    if (held == down_.end()) return std::nullopt;
    const int id = held->second.id;
    // Kept so that a later cancelAll can put its Cancel where the pointer was last seen.
    held->second.last = point;
    if (phase != Phase::Move) down_.erase(held);
    return Touch{phase, id, point};
}

std::vector<Touch> Pointers::cancelAll() {
    std::vector<Touch> cancels;
    for (const auto& [platformId, held] : down_) {
        cancels.push_back({Phase::Cancel, held.id, held.last});
        swallowed_.insert(platformId);
    }
    down_.clear();
    return cancels;
}

}  // namespace frontend
