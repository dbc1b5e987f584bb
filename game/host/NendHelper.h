// The first ad network's banner and interstitial, through its in-process module.
// Static operations only; the game never checks whether an ad appeared.
#pragma once

#include "game/Config.h"

class NendHelper {
public:
    static constexpr const char* bannerKey = kNendBannerKey;
    static constexpr const char* bannerSpot = kNendBannerSpot;
    static constexpr const char* interstitialKey = kNendInterstitialKey;
    static constexpr const char* interstitialSpot = kNendInterstitialSpot;

    // Creates a banner at position 0 top, 1 the origin, 2 bottom (any other: none),
    // then shows the banner view in every case.
    static void showBanner(int position);
    static void hideBanner();
    // Prepares the interstitial once, at launch, so it can be shown later.
    static void createInterStitial();
    static void showInterStitial();
    // Follow the app into the background and back.
    static void pause();
    static void resume();
};
