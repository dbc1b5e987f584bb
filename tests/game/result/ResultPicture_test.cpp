// What the result looks like with the offer up: the veil darkens what is below it
// to 115/255 of its brightness. The picture is written for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Renderer.h"
#include "support/ScreenBounds.h"
#include "tests/game/result/ResultHarness.h"

namespace {

using resulttest::ResultHarness;

class ResultPicture : public ResultHarness {};

TEST_F(ResultPicture, TheOfferVeilDarkensTheSceneBelow) {
    std::srand(2024);
    auto& renderer = driver.context().get<engine::render::Renderer>();
    bridge->setBoolResult("canUnityAdsShow", true);
    g_GameStatus.growth = 23456789;  // 234.57 %
    g_GameStatus.expPoints = 1234;
    g_GameData.maxReward = 100;
    start();
    waitForTouches();
    // Near the bottom edge, left of the window: no confetti has fallen that far yet.
    const int x = 10, y = 940;
    const engine::Color4B before = renderer.pixelAt(x, y);
    EXPECT_TRUE(renderer.savePng("/tmp/fuwarika_result_reveal.png"));
    tapScreen();
    driver.step(15);
    ASSERT_EQ(result->phase, ResultScene::PHASE_AD_OFFER);
    const engine::Color4B after = renderer.pixelAt(x, y);
    EXPECT_NEAR(after.r, before.r * 115 / 255.0, 2);
    EXPECT_NEAR(after.g, before.g * 115 / 255.0, 2);
    EXPECT_NEAR(after.b, before.b * 115 / 255.0, 2);
    EXPECT_TRUE(renderer.savePng("/tmp/fuwarika_result_offer.png"));

    // No: the offer goes and the tweet and back buttons grow in at the bottom right.
    tapNode(offerItem(1));
    driver.step(20);
    EXPECT_EQ(result->getChildByName("NODE_AD_WIN"), nullptr);
    EXPECT_TRUE(renderer.savePng("/tmp/fuwarika_result_finish.png"));
}

// The widest price (the cap's growth, the largest qualities) with the new-record
// badge and the money bonus: the badge lies between the price and the row above,
// covering neither, and the x5 mark at the top of its pulse stays inside the window.
TEST_F(ResultPicture, TheBadgeAndTheMarkFitBesideThePrice) {
    using testsupport::inkOnScreen;
    using testsupport::opaqueOnScreen;
    bridge->setBoolResult("canUnityAdsShow", true);
    g_GameStatus.growth = 999999999;
    g_GameData.sugar = g_GameData.fragrance = g_GameData.color = g_GameData.size = 999999999;
    g_GameData.maxReward = 0;
    start();
    driver.step(120);                                                        // every row has grown in
    auto* glow = result->getChildByName<engine::nodes::Label>("PRICE_EFF");  // 1 point above the price
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->getString(), "16202円");
    engine::nodes::Label* above = nullptr;  // the weight's value, the row above
    for (auto& c : result->getChildren())
        if (auto* l = dynamic_cast<engine::nodes::Label*>(c.get()); l && l->getString() == "1440.0g") above = l;
    ASSERT_NE(above, nullptr);
    const auto badges = spritesOf("Menu/NewRecord.png"), windows = spritesOf("Menu/ResultWindow.png");
    ASSERT_EQ(badges.size(), 1u);
    ASSERT_EQ(windows.size(), 1u);
    const engine::Rect badge = opaqueOnScreen(*badges[0]);
    EXPECT_GE(badge.minY(), inkOnScreen(*glow).maxY());
    EXPECT_LE(badge.maxY(), inkOnScreen(*above).minY());

    auto* mark = result->getChildByName<engine::nodes::Sprite>("NODE_PRICE_MULTI");
    ASSERT_NE(mark, nullptr);
    mark->stopAllActions();
    mark->setScale(1.5f);
    const engine::Rect shown = opaqueOnScreen(*mark), window = opaqueOnScreen(*windows[0]);
    EXPECT_LE(shown.maxX(), window.maxX());
    EXPECT_LE(shown.maxY(), window.maxY());
}

}  // namespace
