// The 2x pictures change the texels drawn, never what the game does or where it
// puts things: a whole first session run with them logs the same events, every
// node of the screens it dumps has the same place, size, anchor, scale and turn,
// and each screen drawn at twice the pixels and halved is the 1x screen within a
// tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runner.h"
#include "SessionScript.h"
#include "engine/render/Image.h"
#include "support/Paths.h"

namespace {

using engine::render::Image;

const char* const kScreens[] = {"menu", "help", "play", "result", "roulette", "roulette-result", "back"};

// The first session with a picture and a dump of each screen on the way.
std::string sessionWithScreens() {
    std::string s = e2e::firstSession();
    auto after = [&s](const std::string& line, const std::string& screen, const std::string& before = "") {
        const size_t at = s.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        s.insert(at + line.size(), before + "screenshot " + screen + ".png\ndump " + screen + ".json\n");
    };
    after("until MainMenuScene\n", "menu", "wait 30\n");
    after("until HelpScene\n", "help", "wait 20\n");
    // Letters, a heart and the gauge part way, a few taps into the play.
    after("wait 190\n", "play", "tap 330 300\nwait 3\ntap 330 300\nwait 3\ntap 330 300\nwait 8\n");
    after("press NODE_AD_MENU/0\nwait 40\n", "result");
    after("press LEVEL_BTN/0\n", "roulette", "wait 60\n");
    after("up 0 320 105.6\nwait 150\n", "roulette-result");
    s += "screenshot back.png\ndump back.json\n";
    return s;
}

struct Session {
    std::string dir;
    std::vector<std::string> log;
};

Session run(int scale) {
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = testsupport::makeTempDir("e2e-pictures-" + std::to_string(scale) + "x");
    o.seed = 5;
    o.host["canUnityAdsShow"] = true;
    o.script = sessionWithScreens();
    o.draw = false;  // screenshots still draw
    o.pictureScale = scale;
    headless::Runner runner(o);
    const headless::RunResult r = runner.run();
    EXPECT_EQ(r.exitCode, 0) << r.error;
    Session out{o.dataDir, {}};
    const std::string text = runner.log().text();
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        headless::Json j = headless::Json::parse(text.substr(at, end - at));
        // The tweet's JPEG is a picture of other texels: its size is its own.
        if (j["type"] == "file") j.erase("bytes");
        out.log.push_back(j.dump());
        at = end + 1;
    }
    return out;
}

// A 2x picture halved: each pixel the rounded mean of its 2 x 2 block.
Image halved(const Image& big) {
    Image out(big.width() / 2, big.height() / 2);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const engine::Color4B p = big.pixel(2 * x + dx, 2 * y + dy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            out.setPixel(x, y,
                         engine::Color4B(uint8_t((sum[0] + 2) / 4), uint8_t((sum[1] + 2) / 4),
                                         uint8_t((sum[2] + 2) / 4), uint8_t((sum[3] + 2) / 4)));
        }
    return out;
}

class PictureSets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { runs_ = new Session[2]{run(1), run(2)}; }
    static void TearDownTestSuite() { delete[] runs_; }
    static const Session& at(int scale) { return runs_[scale - 1]; }
    static Session* runs_;
};
Session* PictureSets::runs_ = nullptr;

}  // namespace

TEST_F(PictureSets, TheSameEventsAtEveryScale) {
    const auto &a = at(1).log, &b = at(2).log;
    ASSERT_GT(a.size(), 100u);
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << "event " << i;
}

TEST_F(PictureSets, EveryNodeWhereItWasWithTheSameSize) {
    for (const char* screen : kScreens) {
        const std::string one = testsupport::readFile(at(1).dir + "/" + screen + ".json");
        ASSERT_FALSE(one.empty()) << screen;
        EXPECT_TRUE(one == testsupport::readFile(at(2).dir + "/" + screen + ".json"))
            << screen << ": the node trees differ (diff " << at(1).dir << "/" << screen << ".json " << at(2).dir << "/"
            << screen << ".json)";
    }
}

// The 2x pictures are drawn anew from the same vectors and glyph outlines, not
// scaled from the 1x ones, so every edge is anti-aliased on a finer grid: halved,
// a screen differs from the 1x one by a level or two on average and by more along
// outlines and text, never across a whole shape. A picture a texel or more out of
// place, a wrong size or a glyph of the wrong font moves whole edges and exceeds
// the share of far-off pixels.
TEST_F(PictureSets, EachScreenHalvedIsThe1xScreen) {
    for (const char* screen : kScreens) {
        SCOPED_TRACE(screen);
        std::string error;
        const auto one = Image::load(at(1).dir + "/" + screen + ".png", error);
        const auto two = Image::load(at(2).dir + "/" + screen + ".png", error);
        ASSERT_TRUE(one && two) << error;
        ASSERT_EQ(two->width(), 1280);
        ASSERT_EQ(two->height(), 1920);
        const Image half = halved(*two);
        long total = 0, far = 0;
        int worst = 0;
        for (int y = 0; y < one->height(); ++y)
            for (int x = 0; x < one->width(); ++x) {
                const engine::Color4B p = one->pixel(x, y), q = half.pixel(x, y);
                const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                total += d;
                far += d > 32;
                worst = std::max(worst, d);
            }
        const double pixels = double(one->width()) * one->height();
        const double mean = double(total) / pixels, farShare = double(far) / pixels;
        std::printf("%-16s mean %.2f levels, %.3f%% of pixels over 32, worst %d\n", screen, mean, 100 * farShare,
                    worst);
        EXPECT_LT(mean, 2.0);
        EXPECT_LT(farShare, 0.01);
    }
}
