// The second ad network's banner and interstitial, shown by the host. Static
// operations only; isAdShowing tells the main menu whether its banner is up.
#pragma once

class AdmobHelper {
public:
    // True while this network's banner is shown; changed only by calls the host took.
    static bool isAdShowing;

    // Host "showAdBanner"; then isAdShowing = true (unchanged when unbound).
    static void showAdBanner();
    // Host "hideAdBanner"; then isAdShowing = false (unchanged when unbound).
    static void hideAdBanner();
    // Host "showAdInterstitial": shows the interstitial at once.
    static void showAdInterstitial();
    // Host "isClosedAdInterstitial"; true when unbound.
    static bool isClosedAdInterstitial();
};
