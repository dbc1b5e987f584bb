/*
 * Checks which ad module calls each helper operation makes, with which arguments and in what
 * order. Every call goes into a log kept by the current context, and the tests compare that log as
 * a whole, so an extra call fails just as a missing one does. The last test checks the form of the
 * keys and spots without calling anything.
 */
#include "game/host/NendHelper.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Context.h"
#include "game/host/NendModule.h"

namespace {

using Calls = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Reduces each entry to its name and arguments, so the expected lists can be written as plain
// literals.
Calls recorded(engine::Context& ctx) {
    Calls out;
    for (const auto& c : ctx.get<NendCallLog>().calls()) out.emplace_back(c.name, c.args);
    return out;
}

const std::string kKey = kNendBannerKey, kSpot = kNendBannerSpot;

TEST(NendHelper, ShowBannerCreatesAtTheGivenPositionThenAlwaysShows) {
    // Positions 0, 1 and 2 create a view at the top, at a point and at the bottom. Others, such as
    // 3 and -1, create nothing but still ask for the banner to be shown.
    const struct {
        int position;
        Calls want;
    } cases[] = {
        {0, {{"NendModule::createNADViewTop", {kKey, kSpot, "true"}}, {"NendModule::showNADView", {}}}},
        {1, {{"NendModule::createNADView", {kKey, kSpot, "(0, 0)", "true"}}, {"NendModule::showNADView", {}}}},
        {2, {{"NendModule::createNADViewBottom", {kKey, kSpot, "true"}}, {"NendModule::showNADView", {}}}},
        {3, {{"NendModule::showNADView", {}}}},
        {-1, {{"NendModule::showNADView", {}}}},
    };
    for (const auto& c : cases) {
        // A new context per row starts with an empty call log, so no row sees the calls of the one
        // before.
        engine::Context ctx;
        NendHelper::showBanner(c.position);
        EXPECT_EQ(recorded(ctx), c.want) << "position " << c.position;
    }
}

TEST(NendHelper, OtherOperationsMakeTheirOneModuleCall) {
    engine::Context ctx;
    NendHelper::createInterStitial();
    NendHelper::showInterStitial();
    NendHelper::hideBanner();
    NendHelper::pause();
    NendHelper::resume();
    EXPECT_EQ(recorded(ctx),
              (Calls{
                  {"NendInterstitialModule::createNADInterstitial", {kNendInterstitialKey, kNendInterstitialSpot}},
                  {"NendInterstitialModule::showNADInterstitialView", {}},
                  {"NendModule::hideNADView", {}},
                  {"NendModule::pause", {}},
                  {"NendModule::resume", {}},
              }));
}

// strspn counts the leading characters found in `set`, which equals the full length when no other
// character occurs. An empty string would pass too, so the callers check the length separately.
bool allOf(const char* s, const char* set) { return std::strspn(s, set) == std::strlen(s); }

TEST(NendHelper, KeysAndSpotsHaveTheIssuedForm) {
    for (const char* key : {NendHelper::bannerKey, NendHelper::interstitialKey}) {
        EXPECT_EQ(std::strlen(key), 40u);
        EXPECT_TRUE(allOf(key, "0123456789abcdef")) << key;
    }
    for (const char* spot : {NendHelper::bannerSpot, NendHelper::interstitialSpot}) {
        EXPECT_EQ(std::strlen(spot), 6u);
        EXPECT_TRUE(allOf(spot, "0123456789")) << spot;
    }
}

}  // namespace
