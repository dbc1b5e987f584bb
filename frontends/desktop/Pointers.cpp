#include "Pointers.h"

#include "engine/input/EventDispatcher.h"

namespace desktop {

namespace {
constexpr int kMaxIds = 16;  // the touch numbers a script takes: 0 to 15
}

std::optional<headless::Touch> Pointers::route(Phase phase, intptr_t platformId, engine::Vec2 point) {
    if (swallowed_.count(platformId)) {
        // A new press means the swallowed one ended where the window could not see it.
        const bool stale = phase == Down;
        if (phase == Up || stale) swallowed_.erase(platformId);
        if (!stale) return std::nullopt;
    }
    auto held = down_.find(platformId);
    if (phase == Down) {
        if (held != down_.end()) return std::nullopt;  // a second press of a pointer already down
        int id = 0;
        for (bool taken = true; taken && id < kMaxIds;) {
            taken = false;
            for (const auto& [_, h] : down_) taken = taken || h.id == id;
            if (taken) ++id;
        }
        if (id == kMaxIds) return std::nullopt;
        down_[platformId] = Held{id, point};
        return headless::Touch{headless::TouchPhase::Down, id, point.x, point.y};
    }
    if (held == down_.end()) return std::nullopt;
    const int id = held->second.id;
    held->second.last = point;
    if (phase == Up) down_.erase(held);
    return headless::Touch{phase == Up ? headless::TouchPhase::Up : headless::TouchPhase::Move, id, point.x, point.y};
}

void Pointers::deliver(engine::Context& ctx, const headless::Touch& t) {
    auto& d = ctx.get<engine::input::EventDispatcher>();
    const std::vector<intptr_t> ids{t.id};
    const std::vector<engine::Vec2> at{{t.x, t.y}};
    switch (t.phase) {
        case headless::TouchPhase::Down: d.handleTouchesBegin(ids, at); break;
        case headless::TouchPhase::Move: d.handleTouchesMove(ids, at); break;
        case headless::TouchPhase::Up: d.handleTouchesEnd(ids, at); break;
        case headless::TouchPhase::Cancel: d.handleTouchesCancel(ids, at); break;
    }
}

std::vector<headless::Touch> Pointers::cancelAll() {
    std::vector<headless::Touch> cancels;
    for (const auto& [platformId, held] : down_) {
        cancels.push_back({headless::TouchPhase::Cancel, held.id, held.last.x, held.last.y});
        swallowed_.insert(platformId);  // its lift, if it comes, is no touch any more
    }
    down_.clear();
    return cancels;
}

}  // namespace desktop
