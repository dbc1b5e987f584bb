// The rewarded video, played by the host. Static operations only; the bonus is
// granted by the caller when the player accepts, never on a report from here.
#pragma once

class UnityAdsHelper {
public:
    // Host "setUnityAdsDebugMode".
    static void setDebugMode();
    // Host "canUnityAdsShow": a video can play now; false when unbound.
    static bool canShow();
    // Host "showUnityAds": starts the video.
    static void show();
    // Host "isSkipUnityAds"; false when unbound.
    static bool isSkip();
};
