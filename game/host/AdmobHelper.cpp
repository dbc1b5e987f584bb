/*
 * Passes ad requests to the host; the banner flag changes only when the call was bound, so it
 * records requests, not what is visible.
 */
#include "game/host/AdmobHelper.h"

#include "game/host/HostCall.h"

bool AdmobHelper::isAdShowing = false;

void AdmobHelper::showAdBanner() {
    if (hostcall::call("showAdBanner", "()V").bound) isAdShowing = true;
}

void AdmobHelper::hideAdBanner() {
    if (hostcall::call("hideAdBanner", "()V").bound) isAdShowing = false;
}

void AdmobHelper::showAdInterstitial() { hostcall::call("showAdInterstitial", "()V"); }

bool AdmobHelper::isClosedAdInterstitial() {
    auto r = hostcall::call("isClosedAdInterstitial", "()Z");
    // Unbound counts as closed, so a caller waiting for the close is not held up.
    return r.bound ? r.value : true;
}
