#include "game/host/AchievementHelper.h"

#include "game/host/HostCall.h"

void AchievementHelper::unlock(const char* id) {
    hostcall::call("unlockAchievement", "(Ljava/lang/String;)V", {hostcall::text(id)});
}

void AchievementHelper::step(const char* id, int steps) {
    hostcall::call("stepAchievement", "(Ljava/lang/String;I)V", {hostcall::text(id), int32_t(steps)});
}

void AchievementHelper::viewAchievement() { hostcall::call("openAchievementView", "()V"); }
