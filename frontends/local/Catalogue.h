// What the local services know about the game's boards and achievements: the two
// leaderboards by their keys, and the six achievements by their identifiers with
// the name and the condition the player reads. The identifiers are the release's
// (game/Config.h); the texts are this host's own, as a phone's service shows its own.
#pragma once

#include <array>
#include <string>

namespace local {

struct BoardInfo {
    const char* key;      // what postHighScore receives
    const char* name;     // the tab: "Price", "Total"
    const char* caption;  // under the tabs, in Japanese
};

struct AchievementInfo {
    const char* id;
    const char* name;
    const char* condition;
};

const std::array<BoardInfo, 2>& boards();
const std::array<AchievementInfo, 6>& achievements();

// The entry for a key or identifier, or null when the game never sends it.
const BoardInfo* findBoard(const std::string& key);
const AchievementInfo* findAchievement(const std::string& id);

}  // namespace local
