/*
 * Forwards achievement requests to the host and drops each call's result, so a caller cannot tell
 * whether one went through.
 */
#include "game/host/AchievementHelper.h"

#include "game/host/HostCall.h"

void AchievementHelper::unlock(const char* id) { hostcall::call(host::kUnlockAchievement, {hostcall::text(id)}); }

void AchievementHelper::step(const char* id, int steps) {
    hostcall::call(host::kStepAchievement, {hostcall::text(id), int32_t(steps)});
}

void AchievementHelper::viewAchievement() { hostcall::call(host::kOpenAchievementView); }
