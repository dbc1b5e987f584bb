// The game's host wrappers over the JNI bridge: each reaches its Java method with
// the right arguments, and each falls back to its own default on an older host.
#include <gtest/gtest.h>

#include "HostProbe.h"
#include "JvmEnvironment.h"
#include "engine/core/Context.h"
#include "frontends/android/JniBridge.h"
#include "game/Config.h"
#include "game/host/AchievementHelper.h"
#include "game/host/AdmobHelper.h"
#include "game/host/BrowserHelper.h"
#include "game/host/RankingHelper.h"
#include "game/host/TwitterHelper.h"
#include "game/host/UnityAdsHelper.h"

using namespace androidtest;
using frontends::android::JniBridge;

namespace {

// Points the game's static wrappers at a chosen Java class. The wrappers take no context argument,
// so each test installs a bridge with useHost before calling them.
class JniHostWrappersTest : public JvmTest {
protected:
    void useHost(const char* className) {
        context_.setBridge(std::make_unique<JniBridge>(JvmEnvironment::vm(), className));
    }
    engine::Context context_;
};

TEST_F(JniHostWrappersTest, EachWrapperReachesItsHostMethod) {
    HostProbe probe(env());
    probe.reset();
    useHost(kTestHostClass);
    // A static flag that outlives the test, so its starting value is set explicitly.
    AdmobHelper::isAdShowing = false;

    // One wrapper call and the arguments Java should see, sorted by type. For postHighScore the
    // int 123456 is compared with ints[0] and the leaderboard name with strings[0], whichever
    // comes first in the Java signature.
    struct Step {
        void (*run)();
        const char* method;
        std::vector<std::u16string> strings;  // string arguments in order
        std::vector<int> ints;                // int arguments in order
    };
    // The tweet carries Japanese text through the UTF-8 to UTF-16 conversion. Its expected form
    // spells the wide space and the wide exclamation mark as escapes, since they are easily
    // confused with the ASCII ones. The null URL must arrive as an empty Java string.
    const Step steps[] = {
        {[] { BrowserHelper::openURL(kPrivacyPolicyUrl); },
         "openURL",
         {u"privacy.html"},
         {}},
        {[] { AchievementHelper::unlock(kAchievementGrowth100); }, "unlockAchievement", {u"CgkI000000000EAIQA"}, {}},
        {[] { AchievementHelper::step(kAchievementMatingHard, 7); }, "stepAchievement", {u"CgkI000000000EAIQF"}, {7}},
        {[] { AchievementHelper::viewAchievement(); }, "openAchievementView", {}, {}},
        {[] { AdmobHelper::showAdBanner(); }, "showAdBanner", {}, {}},
        {[] { AdmobHelper::hideAdBanner(); }, "hideAdBanner", {}, {}},
        {[] { AdmobHelper::showAdInterstitial(); }, "showAdInterstitial", {}, {}},
        {[] { RankingHelper::sendRanking(123456, kLeaderboardPrice); },
         "postHighScore",
         {u"com.tarnvex.fuwarika.Price"},
         {123456}},
        {[] { RankingHelper::viewRanking(); }, "openRanking", {}, {}},
        {[] { TwitterHelper::post("成長率100.00%　価格200円の桃が出来たよ!\n#ふわりか！", "/files/screenshot.jpg"); },
         "postTweet",
         {u"成長率100.00%\u3000価格200円の桃が出来たよ!\n#ふわりか\uFF01", u"/files/screenshot.jpg"},
         {}},
        {[] { BrowserHelper::openURL(nullptr); }, "openURL", {u""}, {}},
        {[] { UnityAdsHelper::setDebugMode(); }, "setUnityAdsDebugMode", {}, {}},
        {[] { UnityAdsHelper::show(); }, "showUnityAds", {}, {}},
    };
    int call = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.method);
        s.run();
        ASSERT_EQ(probe.callCount(), call + 1);
        EXPECT_EQ(probe.method(call), s.method);
        size_t nextString = 0, nextInt = 0;
        for (int j = 0; j < probe.argCount(call); ++j) {
            if (probe.argType(call, j) == "String") {
                // Guards the index below: an extra argument fails here instead of reading past the
                // list.
                ASSERT_LT(nextString, s.strings.size());
                EXPECT_TRUE(probe.stringArg(call, j) == s.strings[nextString++]) << "argument " << j;
            } else {
                ASSERT_LT(nextInt, s.ints.size());
                EXPECT_EQ(probe.intArg(call, j), s.ints[nextInt++]);
            }
        }
        // The loop above goes by what Java received, so an argument that never arrived shows up
        // only in these totals.
        EXPECT_EQ(nextString, s.strings.size());
        EXPECT_EQ(nextInt, s.ints.size());
        ++call;
        // The banner flag is checked right after its own step, because the hide step that follows
        // changes it back.
        if (std::string(s.method) == "showAdBanner") {
            EXPECT_TRUE(AdmobHelper::isAdShowing);
        }
        if (std::string(s.method) == "hideAdBanner") {
            EXPECT_FALSE(AdmobHelper::isAdShowing);
        }
    }

    // Both answers are needed to tell the host's reply from a default. canShow and isSkip fall
    // back to false, so the true round proves them; isClosedAdInterstitial falls back to true, so
    // the false round does.
    for (bool answer : {true, false}) {
        probe.setAnswer("canUnityAdsShow", answer);
        probe.setAnswer("isSkipUnityAds", answer);
        probe.setAnswer("isClosedAdInterstitial", answer);
        EXPECT_EQ(UnityAdsHelper::canShow(), answer);
        EXPECT_EQ(UnityAdsHelper::isSkip(), answer);
        EXPECT_EQ(AdmobHelper::isClosedAdInterstitial(), answer);
    }
}

TEST_F(JniHostWrappersTest, AnOlderHostGivesEachWrapperItsDefault) {
    useHost(kPartialHostClass);  // lacks the banner, rewarded-video and interstitial methods
    AdmobHelper::isAdShowing = false;
    AdmobHelper::showAdBanner();
    EXPECT_FALSE(AdmobHelper::isAdShowing) << "no banner came up, so the menu must not think so";
    // Set by hand, as the unbound show above left it false. A hide that doesn't reach the host
    // must leave the flag as it was.
    AdmobHelper::isAdShowing = true;
    AdmobHelper::hideAdBanner();
    EXPECT_TRUE(AdmobHelper::isAdShowing);
    EXPECT_FALSE(UnityAdsHelper::canShow());
    EXPECT_FALSE(UnityAdsHelper::isSkip());
    // The one default here that is true: with no such method on the host, the interstitial counts
    // as closed.
    EXPECT_TRUE(AdmobHelper::isClosedAdInterstitial());
    RankingHelper::sendRanking(1, kLeaderboardTotal);  // present with other arguments: not bound
    // Checked after the whole run of unbound calls, so an exception left pending by the last of
    // them is seen.
    EXPECT_FALSE(env()->ExceptionCheck());
    // Puts the shared flag back for whichever test runs next.
    AdmobHelper::isAdShowing = false;
}

TEST_F(JniHostWrappersTest, AThrowingHostMethodGivesTheDefaultToo) {
    HostProbe probe(env());
    probe.reset();
    useHost(kTestHostClass);
    // The host would say true if it didn't throw, so the false expected from canShow has to be the
    // wrapper's default.
    probe.setAnswer("canUnityAdsShow", true);
    probe.setThrowing("canUnityAdsShow", true);
    probe.setThrowing("showAdBanner", true);
    AdmobHelper::isAdShowing = false;
    EXPECT_FALSE(UnityAdsHelper::canShow());
    AdmobHelper::showAdBanner();
    EXPECT_FALSE(AdmobHelper::isAdShowing);
    // Both calls did reach Java, so the defaults come from the exceptions and not from a failed
    // lookup.
    EXPECT_EQ(probe.callCount(), 2);
}

}  // namespace
