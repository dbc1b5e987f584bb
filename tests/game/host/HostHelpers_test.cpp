/*
 * Checks the thin helpers through which the game calls its host: the method name, the signature
 * and the arguments each one sends, and what it does when the host lacks the method. A recording
 * bridge takes the place of the host, and tests set its answers or mark methods as missing. The
 * helpers take no context argument, yet their calls arrive at the bridge of the context the
 * fixture holds. The host method table is tested alongside, since every wrapper's call must fit
 * one of its entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/Context.h"
#include "engine/platform/RecordingBridge.h"
#include "game/Config.h"
#include "game/host/AchievementHelper.h"
#include "game/host/AdmobHelper.h"
#include "game/host/BrowserHelper.h"
#include "game/host/HostMethods.h"
#include "game/host/RankingHelper.h"
#include "game/host/TwitterHelper.h"
#include "game/host/UnityAdsHelper.h"

namespace {

using engine::platform::BridgeArg;
using engine::platform::RecordingBridge;

class HostHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        auto b = std::make_unique<RecordingBridge>();
        bridge = b.get();
        context.setBridge(std::move(b));
        // The flag is static, so a banner shown in one test would still count as showing in the
        // next.
        AdmobHelper::isAdShowing = false;
    }
    engine::Context context;
    RecordingBridge* bridge = nullptr;
};

// `args` are compared by kind as well as value, which is why the rows spell out std::string and
// int32_t.
struct WrapperCase {
    const char* method;
    const char* signature;
    std::vector<BridgeArg> args;
    std::function<void()> call;
};

TEST_F(HostHelpers, EachWrapperCallsItsHostMethodWithItsSignatureAndArguments) {
    // Some texts contain characters outside ASCII, so the rows also show that such text reaches
    // the bridge unchanged.
    const std::vector<WrapperCase> cases = {
        {"openURL",
         "(Ljava/lang/String;)V",
         {std::string("https://a.example/ä")},
         [] { BrowserHelper::openURL("https://a.example/ä"); }},
        {"unlockAchievement",
         "(Ljava/lang/String;)V",
         {std::string(kAchievementGrowth100)},
         [] { AchievementHelper::unlock(kAchievementGrowth100); }},
        {"stepAchievement",
         "(Ljava/lang/String;I)V",
         {std::string("ACH"), int32_t(7)},
         [] { AchievementHelper::step("ACH", 7); }},
        {"openAchievementView", "()V", {}, [] { AchievementHelper::viewAchievement(); }},
        {"showAdBanner", "()V", {}, [] { AdmobHelper::showAdBanner(); }},
        {"hideAdBanner", "()V", {}, [] { AdmobHelper::hideAdBanner(); }},
        {"showAdInterstitial", "()V", {}, [] { AdmobHelper::showAdInterstitial(); }},
        {"isClosedAdInterstitial", "()Z", {}, [] { AdmobHelper::isClosedAdInterstitial(); }},
        {"postHighScore",
         "(ILjava/lang/String;)V",
         {int32_t(123456), std::string(kLeaderboardPrice)},
         [] { RankingHelper::sendRanking(123456, kLeaderboardPrice); }},
        {"openRanking", "()V", {}, [] { RankingHelper::viewRanking(); }},
        {"postTweet",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("ふわりか 100円"), std::string("/data/screenshot.jpg")},
         [] { TwitterHelper::post("ふわりか 100円", "/data/screenshot.jpg"); }},
        {"setUnityAdsDebugMode", "()V", {}, [] { UnityAdsHelper::setDebugMode(); }},
        {"canUnityAdsShow", "()Z", {}, [] { UnityAdsHelper::canShow(); }},
        {"showUnityAds", "()V", {}, [] { UnityAdsHelper::show(); }},
        {"isSkipUnityAds", "()Z", {}, [] { UnityAdsHelper::isSkip(); }},
    };
    for (const auto& c : cases) {
        // Empties the record per row, so exactly one call must come from this wrapper.
        bridge->clearCalls();
        c.call();
        // An assertion and not an expectation, because the next line reads the first element.
        ASSERT_EQ(bridge->calls().size(), 1u) << c.method;
        const auto& got = bridge->calls()[0];
        EXPECT_EQ(got.method, c.method);
        EXPECT_EQ(got.signature, c.signature) << c.method;
        EXPECT_EQ(got.args, c.args) << c.method;
        // What every bridge answers by: the same method, and its arguments fit.
        EXPECT_TRUE(std::any_of(std::begin(host::kAllHostMethods), std::end(host::kAllHostMethods),
                                [&](const host::HostMethod& m) { return m.is(got.method, got.signature, got.args); }))
            << c.method;
    }
    // Each row matched a table entry above, so equal sizes tie the two together: a host method
    // added without a row here makes this fail.
    EXPECT_EQ(cases.size(), std::size(host::kAllHostMethods)) << "a wrapper for every host method";
}

// Asks the table entries directly, without a bridge. For "(ILjava/lang/String;)V" the arguments
// must be one integer and then one text: swapped, too few and too many are all refused.
TEST(HostMethods, ArgumentsFitTheSignatureInKindAndNumber) {
    const std::string s = "x";
    const struct {
        host::HostMethod method;
        std::vector<BridgeArg> args;
        bool fits;
    } cases[] = {
        {host::kPostHighScore, {int32_t(1), s}, true},
        {host::kPostHighScore, {s, int32_t(1)}, false},
        {host::kPostHighScore, {int32_t(1)}, false},
        {host::kPostHighScore, {int32_t(1), s, s}, false},
        {host::kPostTweet, {s, s}, true},
        {host::kPostTweet, {s, true}, false},
        {host::kOpenRanking, {}, true},
        {host::kOpenRanking, {false}, false},
        {{"m", "(Z)V"}, {true}, true},
        {{"m", "(Ljava/lang/String)V"}, {s}, false},  // an unterminated class name
        {{"m", "(J)V"}, {int32_t(1)}, false},         // no long in the contract
    };
    for (const auto& c : cases) EXPECT_EQ(c.method.takes(c.args), c.fits) << c.method.name << c.method.signature;
    // The answer depends on the return part of the signature: "()Z" gives a bool, a signature
    // ending in V does not.
    EXPECT_TRUE(host::kCanUnityAdsShow.answersBool());
    EXPECT_FALSE(host::kPostTweet.answersBool());
}

TEST_F(HostHelpers, SignUpCallsNothing) {
    RankingHelper::singup();
    EXPECT_TRUE(bridge->calls().empty());
}

// `whenUnbound` is the wrapper's own default. It is true for the closed interstitial, so code
// waiting for the ad to close is not held up when there is no host to ask.
struct BoolCase {
    const char* method;
    std::function<bool()> call;
    bool whenUnbound;
};

TEST_F(HostHelpers, BoolQueriesAnswerTheHostOrTheirDefaultWhenUnbound) {
    const BoolCase cases[] = {
        {"isClosedAdInterstitial", [] { return AdmobHelper::isClosedAdInterstitial(); }, true},
        {"canUnityAdsShow", [] { return UnityAdsHelper::canShow(); }, false},
        {"isSkipUnityAds", [] { return UnityAdsHelper::isSkip(); }, false},
    };
    for (const auto& c : cases) {
        bridge->setMissing(c.method, false);
        // Trying both answers rules out a wrapper that returns a constant.
        for (bool host : {true, false}) {
            bridge->setBoolResult(c.method, host);
            EXPECT_EQ(c.call(), host) << c.method << " answering " << host;
        }
        bridge->setMissing(c.method);
        // The bridge is given the opposite of the default, so a wrapper that passed on its answer
        // for a missing method would fail.
        bridge->setBoolResult(c.method, !c.whenUnbound);
        EXPECT_EQ(c.call(), c.whenUnbound) << c.method << " unbound";
        // The attempt is still recorded, marked as not bound, so the default does not come from
        // skipping the call.
        EXPECT_FALSE(bridge->calls().back().bound);
    }
}

// The flag moves when the host has taken the call. A hide that found no method leaves it true,
// since the banner was not taken down.
TEST_F(HostHelpers, BannerFlagFollowsOnlyCallsTheHostTook) {
    bridge->setMissing("showAdBanner");
    AdmobHelper::showAdBanner();
    EXPECT_FALSE(AdmobHelper::isAdShowing);

    bridge->setMissing("showAdBanner", false);
    AdmobHelper::showAdBanner();
    EXPECT_TRUE(AdmobHelper::isAdShowing);

    bridge->setMissing("hideAdBanner");
    AdmobHelper::hideAdBanner();
    EXPECT_TRUE(AdmobHelper::isAdShowing);

    bridge->setMissing("hideAdBanner", false);
    AdmobHelper::hideAdBanner();
    EXPECT_FALSE(AdmobHelper::isAdShowing);
}

TEST_F(HostHelpers, UnboundVoidMethodsDoNothingAndNullTextIsSafe) {
    // While this context exists the helpers reach its bridge and not the fixture's, where
    // showAdBanner would be bound and would raise the flag checked at the end.
    engine::Context bare;  // its bridge binds nothing
    BrowserHelper::openURL(nullptr);
    TwitterHelper::post(nullptr, nullptr);
    RankingHelper::sendRanking(1, kLeaderboardTotal);
    AdmobHelper::showAdBanner();
    EXPECT_FALSE(AdmobHelper::isAdShowing);
}

TEST_F(HostHelpers, ObserverSeesEachCallAsALogLine) {
    std::vector<std::string> lines;
    // The lines are built as the calls happen, so they also prove the order in which the observer
    // hears them.
    bridge->setObserver([&](const engine::platform::BridgeCall& c) { lines.push_back(RecordingBridge::describe(c)); });
    bridge->setMissing("openRanking");
    RankingHelper::sendRanking(5, "com.tarnvex.fuwarika.Total");
    RankingHelper::viewRanking();
    UnityAdsHelper::canShow();
    // A void call ends in "bound" or "unbound", while a bool query ends in its answer, and text
    // arguments are shown in quotes.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "postHighScore (ILjava/lang/String;)V 5 \"com.tarnvex.fuwarika.Total\" -> bound",
                         "openRanking ()V -> unbound",
                         "canUnityAdsShow ()Z -> false",
                     }));
}

}  // namespace
