#include "Catalogue.h"

#include "game/Config.h"

namespace local {

const std::array<BoardInfo, 2>& boards() {
    static const std::array<BoardInfo, 2> list{{
        {kLeaderboardPrice, "Price", "最高価格"},
        {kLeaderboardTotal, "Total", "累計売上"},
    }};
    return list;
}

const std::array<AchievementInfo, 6>& achievements() {
    // The growth ones ask for strictly more than the rate, as the result scene checks;
    // the roulette ones for the top grade with the 5000 stake at each level.
    static const std::array<AchievementInfo, 6> list{{
        {kAchievementGrowth100, "すくすく育った!", "成長率100%を超える桃を育てる"},
        {kAchievementGrowth500, "ぐんぐん育った!", "成長率500%を超える桃を育てる"},
        {kAchievementGrowth1000, "ふわりか名人", "成長率1000%を超える桃を育てる"},
        {kAchievementMatingEasy, "交配の才能", "かんたんで5000円を賭けて大当たり"},
        {kAchievementMatingNormal, "交配の達人", "ふつうで5000円を賭けて大当たり"},
        {kAchievementMatingHard, "交配の神様", "むずかしいで5000円を賭けて大当たり"},
    }};
    return list;
}

const BoardInfo* findBoard(const std::string& key) {
    for (const auto& b : boards())
        if (key == b.key) return &b;
    return nullptr;
}

const AchievementInfo* findAchievement(const std::string& id) {
    for (const auto& a : achievements())
        if (id == a.id) return &a;
    return nullptr;
}

}  // namespace local
