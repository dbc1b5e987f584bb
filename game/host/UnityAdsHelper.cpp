/*
 * Relays rewarded-video requests to the host; its two questions answer true only if the call was
 * bound and returned true.
 */
#include "game/host/UnityAdsHelper.h"

#include "game/host/HostCall.h"

void UnityAdsHelper::setDebugMode() { hostcall::call(host::kSetUnityAdsDebugMode); }

bool UnityAdsHelper::canShow() {
    auto r = hostcall::call(host::kCanUnityAdsShow);
    return r.bound && r.value;
}

void UnityAdsHelper::show() { hostcall::call(host::kShowUnityAds); }

bool UnityAdsHelper::isSkip() {
    auto r = hostcall::call(host::kIsSkipUnityAds);
    return r.bound && r.value;
}
