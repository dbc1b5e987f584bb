/*
 * Sends argument-free video requests to the host; a question answers true only when the method was
 * found and gave a nonzero value.
 */
#include "game/host/UnityAdsHelper.h"

#include "game/host/HostCall.h"

void UnityAdsHelper::setDebugMode() { hostcall::call("setUnityAdsDebugMode", "()V"); }

bool UnityAdsHelper::canShow() {
    auto r = hostcall::call("canUnityAdsShow", "()Z");
    return r.bound && r.value;
}

void UnityAdsHelper::show() { hostcall::call("showUnityAds", "()V"); }

bool UnityAdsHelper::isSkip() {
    auto r = hostcall::call("isSkipUnityAds", "()Z");
    return r.bound && r.value;
}
