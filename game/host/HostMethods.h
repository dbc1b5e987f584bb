// The contract between the game and its hosts, written once: each host method's
// name and signature (the host activity's static methods, JNI style), what its
// arguments are, and how a bridge knows a call is the one it serves. The game's
// wrappers call through these; every bridge (Android's JNI, the desktop's, the
// browser's, the local services') answers by them, so a name or a signature is
// never spelled twice.
#pragma once

#include <string_view>
#include <vector>

#include "engine/platform/NativeBridge.h"

namespace host {

struct HostMethod {
    std::string_view name;       // the static method of the host activity
    std::string_view signature;  // its JNI signature: String as Ljava/lang/String;, int as I, the result V or Z

    // "...)Z": the host answers a bool (the wrapper's default when it is unbound differs per method).
    bool answersBool() const { return signature.ends_with(")Z"); }
    // The arguments fit the signature: a string for each String, an int for each
    // int, a bool for each boolean, and nothing more.
    bool takes(const std::vector<engine::platform::BridgeArg>& args) const;
    // This method by name and signature, with arguments that fit.
    bool is(std::string_view method, std::string_view sig, const std::vector<engine::platform::BridgeArg>& args) const {
        return method == name && sig == signature && takes(args);
    }
};

// Web pages: the address (a bridge opens http and https addresses only).
inline constexpr HostMethod kOpenURL{"openURL", "(Ljava/lang/String;)V"};
// Achievements: the identifier; the identifier and the steps; the achievements screen.
inline constexpr HostMethod kUnlockAchievement{"unlockAchievement", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kStepAchievement{"stepAchievement", "(Ljava/lang/String;I)V"};
inline constexpr HostMethod kOpenAchievementView{"openAchievementView", "()V"};
// The second ad network: banner, interstitial, whether the interstitial was closed (true when unbound).
inline constexpr HostMethod kShowAdBanner{"showAdBanner", "()V"};
inline constexpr HostMethod kHideAdBanner{"hideAdBanner", "()V"};
inline constexpr HostMethod kShowAdInterstitial{"showAdInterstitial", "()V"};
inline constexpr HostMethod kIsClosedAdInterstitial{"isClosedAdInterstitial", "()Z"};
// Leaderboards: the score and the board's identifier; the leaderboards screen.
inline constexpr HostMethod kPostHighScore{"postHighScore", "(ILjava/lang/String;)V"};
inline constexpr HostMethod kOpenRanking{"openRanking", "()V"};
// A tweet: its text and the path of a JPEG image file.
inline constexpr HostMethod kPostTweet{"postTweet", "(Ljava/lang/String;Ljava/lang/String;)V"};
// The rewarded video: debug mode, whether one can play now (false when unbound),
// play it, whether it was skipped (false when unbound).
inline constexpr HostMethod kSetUnityAdsDebugMode{"setUnityAdsDebugMode", "()V"};
inline constexpr HostMethod kCanUnityAdsShow{"canUnityAdsShow", "()Z"};
inline constexpr HostMethod kShowUnityAds{"showUnityAds", "()V"};
inline constexpr HostMethod kIsSkipUnityAds{"isSkipUnityAds", "()Z"};

// Every method above, for bridges and tests that go through them all.
inline constexpr HostMethod kAllHostMethods[] = {
    kOpenURL,      kUnlockAchievement,    kStepAchievement,        kOpenAchievementView, kShowAdBanner,
    kHideAdBanner, kShowAdInterstitial,   kIsClosedAdInterstitial, kPostHighScore,       kOpenRanking,
    kPostTweet,    kSetUnityAdsDebugMode, kCanUnityAdsShow,        kShowUnityAds,        kIsSkipUnityAds,
};

}  // namespace host
