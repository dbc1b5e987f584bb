// Everything a release of the game changes in one place: the first ad network's
// keys and spots, leaderboard keys, achievement identifiers, web addresses and the
// host activity's class. The values here are placeholders of the issued form.
#pragma once

// First ad network: API keys are 40 lowercase hex characters, spots 6 digits.
inline constexpr const char kNendBannerKey[] = "0123456789abcdef0123456789abcdef01234567";
inline constexpr const char kNendBannerSpot[] = "000001";
inline constexpr const char kNendInterstitialKey[] = "fedcba9876543210fedcba9876543210fedcba98";
inline constexpr const char kNendInterstitialSpot[] = "000002";

// Leaderboards.
inline constexpr const char kLeaderboardPrice[] = "com.tarnvex.fuwarika.Price";
inline constexpr const char kLeaderboardTotal[] = "com.tarnvex.fuwarika.Total";

// Achievements, as issued by the achievements service (18 characters each).
inline constexpr const char kAchievementGrowth100[] = "CgkI000000000EAIQA";
inline constexpr const char kAchievementGrowth500[] = "CgkI000000000EAIQB";
inline constexpr const char kAchievementGrowth1000[] = "CgkI000000000EAIQC";
inline constexpr const char kAchievementMatingEasy[] = "CgkI000000000EAIQD";
inline constexpr const char kAchievementMatingNormal[] = "CgkI000000000EAIQE";
inline constexpr const char kAchievementMatingHard[] = "CgkI000000000EAIQF";

// The online service (everyone's boards, the journal of plays, transfers): its
// address for the desktop game; empty, no service, the local boards alone. The
// browser game asks its own origin; a release sets this.
inline constexpr const char kOnlineServiceUrl[] = "";

// Web pages opened in the browser. The privacy page ships with the game
// (resources/privacy.html) and is named, not addressed: each front end opens its
// own copy (the site's page, the desktop's file, the phone's asset folder).
inline constexpr const char kPrivacyPolicyUrl[] = "privacy.html";
inline constexpr const char kOtherAppsUrl[] = "https://play.google.com/store/apps/developer?id=Tarnvex";

// The host activity whose static methods the bridge calls (JNI class name).
inline constexpr const char kHostActivityClass[] = "com/tarnvex/fuwarika/AppActivity";
