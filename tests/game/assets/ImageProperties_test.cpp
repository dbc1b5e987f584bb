// What the scenes rely on in the images beyond their existence: groups that
// share one place or one column have one size, the gauge fill fits its frame,
// backgrounds cover the screen, confetti are light enough for a tint to show, the
// level buttons read when tinted grey, and images drawn with the screen blend
// carry no colour where they are clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "support/Paths.h"

namespace {

using engine::render::Image;

Image load(const std::string& path) {
    std::string error;
    auto img = Image::load(testsupport::resourcesDir() + "/" + path, error);
    EXPECT_TRUE(img) << path << ": " << error;
    return img ? *img : Image();
}

TEST(ImageProperties, groupsThatShareAPlaceOrAColumnHaveOneSize) {
    const std::vector<std::vector<std::string>> groups = {
        // Ten segments stacked by their height, centred on y 528 only if all match.
        {"RouletteMenu/Roulette_00.png", "RouletteMenu/Roulette_01.png", "RouletteMenu/Roulette_02.png",
         "RouletteMenu/Roulette_03.png", "RouletteMenu/Roulette_04.png"},
        // The four stake signs stand at one spot and take turns.
        {"RouletteMenu/Bet_0.png", "RouletteMenu/Bet_1.png", "RouletteMenu/Bet_2.png", "RouletteMenu/Bet_3.png"},
        // The title and its two light frames are laid over each other.
        {"RouletteMenu/RouletteTitle.png", "RouletteMenu/RouletteTitleLight_00.png",
         "RouletteMenu/RouletteTitleLight_01.png"},
        // A toggle's two states swap in place.
        {"Menu/OnButton.png", "Menu/OffButton.png"},
        // The level buttons are spaced by their own heights.
        {"RouletteMenu/RouletteEasyBtn.png", "RouletteMenu/RouletteNormalBtn.png", "RouletteMenu/RouletteHardBtn.png"},
        // The 2 x 2 block is laid out from the Start button's size.
        {"Menu/StartBtn.png", "Menu/EndlessBtn.png", "Menu/MatingBtn.png", "Menu/RankingBtn.png"},
        {"Help/Help_00.png", "Help/Help_01.png", "Help/Help_02.png", "Help/Help_03.png"},
    };
    for (const auto& group : groups) {
        const Image first = load(group[0]);
        for (const auto& path : group) {
            const Image img = load(path);
            EXPECT_EQ(img.width(), first.width()) << path << " vs " << group[0];
            EXPECT_EQ(img.height(), first.height()) << path << " vs " << group[0];
        }
    }
}

TEST(ImageProperties, screenFillingAndFittingSizes) {
    for (const char* bg :
         {"BgMain.png", "BgMainEff.png", "BgPink.png", "Menu/BgMenu.png", "RouletteMenu/CurtainBG.png"}) {
        const Image img = load(bg);
        EXPECT_EQ(img.width(), 640) << bg;
        EXPECT_EQ(img.height(), 960) << bg;
    }
    // The fill is centred in the frame and must sit inside it.
    const Image frame = load("GrowthGageWaku.png"), fill = load("GrowthGage.png");
    EXPECT_LT(fill.width(), frame.width());
    EXPECT_LT(fill.height(), frame.height());
    // Ten segments fit the frame they are drawn on.
    EXPECT_LE(10 * load("RouletteMenu/Roulette_00.png").height(), load("RouletteMenu/RouletteWaku.png").height());
    // Two big buttons side by side, centres one width apart, stay on screen.
    EXPECT_LE(2 * load("Menu/StartBtn.png").width(), 640);
}

TEST(ImageProperties, confettiAreLightSoTheirTintShows) {
    for (const char* path : {"Confetti_0.png", "Confetti_1.png", "Confetti_2.png"}) {
        const Image img = load(path);
        long sum = 0, count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const auto p = img.pixel(x, y);
                if (p.a < 128) continue;
                sum += (p.r + p.g + p.b) / 3;
                ++count;
            }
        ASSERT_GT(count, 0) << path;
        EXPECT_GE(sum / count, 220) << path << ": a dark piece would hide the random tint";
    }
}

// A stake the player cannot pay tints the level buttons (64, 64, 64), a quarter of
// every channel. Tinted, the face (the median of the opaque pixels) must stay a
// grey, not black (the saturated faces these replaced came to 44), with the label
// and rim (the darkest twentieth) well below it.
TEST(ImageProperties, levelButtonsStayReadableWhenTintedGrey) {
    for (const char* path : {"RouletteMenu/RouletteEasyBtn.png", "RouletteMenu/RouletteNormalBtn.png",
                             "RouletteMenu/RouletteHardBtn.png"}) {
        const Image img = load(path);
        std::vector<double> tinted;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const auto p = img.pixel(x, y);
                if (p.a == 255) tinted.push_back((0.299 * p.r + 0.587 * p.g + 0.114 * p.b) * 64 / 255);
            }
        ASSERT_FALSE(tinted.empty()) << path;
        std::sort(tinted.begin(), tinted.end());
        const double face = tinted[tinted.size() / 2], ink = tinted[tinted.size() / 20];
        EXPECT_GE(face, 52) << path;
        EXPECT_LE(ink, face - 20) << path;
    }
}

TEST(ImageProperties, screenBlendedImagesAreBlackWhereClear) {
    // The screen pair (one minus destination colour, one) ignores source alpha,
    // so any colour under a clear pixel would be drawn.
    for (const char* path : {"Heart.png", "RouletteMenu/RouletteEff.png", "BgPink.png"}) {
        const Image img = load(path);
        int coloured = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const auto p = img.pixel(x, y);
                if (p.a == 0 && (p.r | p.g | p.b)) ++coloured;
                if (p.a > 0 && (p.r > p.a || p.g > p.a || p.b > p.a)) ++coloured;
            }
        EXPECT_EQ(coloured, 0) << path;
    }
}

}  // namespace
