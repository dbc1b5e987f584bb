/*
 * Passes ad requests to the host and remembers whether a banner was last shown or hidden; an
 * unbound call leaves that flag alone.
 */
#include "game/host/AdmobHelper.h"

#include "game/host/HostCall.h"

bool AdmobHelper::isAdShowing = false;

void AdmobHelper::showAdBanner() {
    if (hostcall::call(host::kShowAdBanner).bound) isAdShowing = true;
}

void AdmobHelper::hideAdBanner() {
    if (hostcall::call(host::kHideAdBanner).bound) isAdShowing = false;
}

void AdmobHelper::showAdInterstitial() { hostcall::call(host::kShowAdInterstitial); }

bool AdmobHelper::isClosedAdInterstitial() {
    auto r = hostcall::call(host::kIsClosedAdInterstitial);
    // With no host bound, the interstitial counts as closed.
    return r.bound ? r.value : true;
}
