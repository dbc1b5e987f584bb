// What the result looks like with the offer up: the veil darkens what is below it
// to 115/255 of its brightness. The picture is written for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Renderer.h"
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

}  // namespace
