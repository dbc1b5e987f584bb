// The achievements: the six, each with its name and condition, unlocked with the
// day of the first unlock or shown locked. Any tap brings the game back.
#pragma once

#include "Records.h"
#include "Screen.h"

namespace local {

class AchievementScreen : public Screen {
public:
    explicit AchievementScreen(const Records& records);
    bool tap(engine::Vec2) override { return false; }
};

}  // namespace local
