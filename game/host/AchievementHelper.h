// Achievements through the host. Static operations only; fire and forget.
#pragma once

class AchievementHelper {
public:
    // Host "unlockAchievement" with the identifier.
    static void unlock(const char* id);
    // Host "stepAchievement" with the identifier and the steps.
    static void step(const char* id, int steps);
    // Host "openAchievementView": shows the achievements over the game.
    static void viewAchievement();
};
