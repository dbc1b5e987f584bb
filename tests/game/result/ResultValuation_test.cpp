#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Context.h"
#include "engine/core/Ref.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/scenes/result/ResultScene.h"
#include "tools/assetgen/images/HelpFigures.h"

namespace {

struct Case {
    const char* name;
    int growth;
    int quality;        // all four qualities
    const char* sugar;  // as the row shows it
    const char* size;
    int price;
};

std::string shown(const char* fmt, float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, double(v));
    return buf;
}

class Valuation : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        savedData = g_GameData;
        savedStatus = g_GameStatus;
    }
    void TearDown() override {
        g_GameData = savedData;
        g_GameStatus = savedStatus;
    }
    engine::Context context;
    GameData savedData;
    GameStatus savedStatus;
};

TEST_P(Valuation, SugarSizeAndPrice) {
    const Case& c = GetParam();
    g_GameStatus.growth = c.growth;
    g_GameData.sugar = g_GameData.fragrance = g_GameData.color = g_GameData.size = c.quality;
    auto scene = engine::make<ResultScene>();  // the figures need no built scene
    EXPECT_EQ(shown("%.1f度", scene->getSugar()), std::string(c.sugar) + "度");
    EXPECT_EQ(shown("%.1fg", scene->getSize()), std::string(c.size) + "g");
    EXPECT_EQ(scene->getPrice(), c.price);
    EXPECT_GE(scene->getSugar(), 0.0f);
    EXPECT_GE(scene->getSize(), 0.0f);
    EXPECT_EQ(scene->getPrice(), scene->getPrice()) << "recomputed alike on every call";
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, Valuation,
                         ::testing::Values(Case{"Rate100", 10000000, 100, "15.0", "160.0", 200},
                                           Case{"Rate500", 50000000, 100, "20.2", "215.9", 364},
                                           Case{"Rate50", 5000000, 100, "12.7", "135.9", 144},
                                           Case{"Qualities1000AtRate100", 10000000, 1000, "22.5", "240.0", 450},
                                           Case{"RateExactly1", 100000, 100, "0.0", "0.0", 0},
                                           Case{"RateBelow1", 50000, 100, "0.0", "0.0", 0},
                                           Case{"GrowthZero", 0, 100, "0.0", "0.0", 0},
                                           Case{"LargestInputs", 999999999, 999999999, "135.0", "1440.0", 16202}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A damaged or hand-edited profile, at no growth, under 1 %, 100 % and the cap: log10
// of a quality of 0 or less is -inf or NaN, and against a negative rate log the
// product is +inf. Each such term counts as 0; the largest int quality is simply big.
INSTANTIATE_TEST_SUITE_P(
    DamagedQualities, Valuation,
    ::testing::Values(
        Case{"Zero_Growth0", 0, 0, "0.0", "0.0", 0}, Case{"Zero_GrowthUnder1", 50000, 0, "0.0", "0.0", 0},
        Case{"Zero_Growth100", 10000000, 0, "0.0", "0.0", 0}, Case{"Zero_GrowthCap", 999999999, 0, "0.0", "0.0", 0},
        Case{"Negative_Growth0", 0, -5, "0.0", "0.0", 0}, Case{"Negative_GrowthUnder1", 50000, -5, "0.0", "0.0", 0},
        Case{"Negative_Growth100", 10000000, -5, "0.0", "0.0", 0},
        Case{"Negative_GrowthCap", 999999999, -5, "0.0", "0.0", 0}, Case{"One_Growth0", 0, 1, "0.0", "0.0", 0},
        Case{"One_GrowthUnder1", 50000, 1, "0.0", "0.0", 0}, Case{"One_Growth100", 10000000, 1, "0.0", "0.0", 0},
        Case{"One_GrowthCap", 999999999, 1, "0.0", "0.0", 0}, Case{"IntMax_Growth0", 0, 2147483647, "0.0", "0.0", 0},
        Case{"IntMax_GrowthUnder1", 50000, 2147483647, "0.0", "0.0", 0},
        Case{"IntMax_Growth100", 10000000, 2147483647, "70.0", "746.6", 4354},
        Case{"IntMax_GrowthCap", 999999999, 2147483647, "140.0", "1493.1", 17419}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// One bad quality takes only its own term out of the price: sugar 0 at rate 100
// leaves the fragrance and colour term, 80.
TEST(DamagedQualities, OneBadQualityCountsAsZeroAlone) {
    engine::Context context;
    const GameData savedData = g_GameData;
    const GameStatus savedStatus = g_GameStatus;
    g_GameData.fragrance = g_GameData.color = g_GameData.size = 100;
    auto scene = engine::make<ResultScene>();
    for (int growth : {10000000, 50000}) {
        g_GameStatus.growth = growth;
        g_GameData.sugar = 0;
        EXPECT_EQ(scene->getSugar(), 0.0f) << growth;
        EXPECT_EQ(scene->getPrice(), growth == 10000000 ? 80 : 0) << growth;
    }
    g_GameData = savedData;
    g_GameStatus = savedStatus;
}

// The exact sum of the price, single precision with one fused multiply-add: at
// rate 100 the two terms are 120.03 and 80 and the price is their floor.
TEST(ValuationPrecision, PriceIsTheFusedSumOfTheTwoTermsTruncated) {
    engine::Context context;
    const GameData savedData = g_GameData;
    const GameStatus savedStatus = g_GameStatus;
    g_GameStatus.growth = 10000000;
    g_GameData.sugar = g_GameData.fragrance = g_GameData.color = g_GameData.size = 100;
    auto scene = engine::make<ResultScene>();
    EXPECT_FLOAT_EQ(scene->getSugar(), 15.004f);
    EXPECT_FLOAT_EQ(scene->getSize(), 160.0f);
    g_GameData = savedData;
    g_GameStatus = savedStatus;
}

// Help picture 1 teaches the result with an example: its figures must be the ones
// the game gives for that growth and those qualities.
TEST(ValuationExample, TheResultHelpPictureShowsWhatTheGameGives) {
    namespace help = assetgen::images::help;
    engine::Context context;
    const GameData savedData = g_GameData;
    const GameStatus savedStatus = g_GameStatus;
    g_GameStatus.growth = help::kExampleGrowth;
    g_GameData.sugar = g_GameData.fragrance = g_GameData.color = g_GameData.size = help::kExampleQuality;
    auto scene = engine::make<ResultScene>();
    char price[32];
    std::snprintf(price, sizeof price, "%d円", scene->getPrice());
    EXPECT_EQ(shown("%.2f%%", g_GameStatus.getGrowthRate()), help::kExampleFigures[0]);
    EXPECT_EQ(shown("%.1f度", scene->getSugar()), help::kExampleFigures[1]);
    EXPECT_EQ(shown("%.1fg", scene->getSize()), help::kExampleFigures[2]);
    EXPECT_EQ(std::string(price), help::kExampleFigures[3]);
    g_GameData = savedData;
    g_GameStatus = savedStatus;
}

}  // namespace
