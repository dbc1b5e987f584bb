// The local screens with everyone's boards, against the real server: twelve
// players, the one looking placed below the top ten, its ranking screen opened in
// the runner with the local services as the desktop shows it. The board comes
// with the player's row marked among its neighbours, the tabs pick the span and
// the board, the transfer's QR code is drawn module for module as the server made
// it, and with the server gone the screen says "オフライン" and the player's own
// board is still there. FUWARIKA_SHOTS=DIR keeps the pictures there too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../e2e/SessionScript.h"
#include "../server/ServiceFixture.h"
#include "Cloud.h"
#include "Runner.h"
#include "engine/render/Image.h"
#include "support/Paths.h"

namespace {

std::string address(int port) { return "http://127.0.0.1:" + std::to_string(port); }

headless::RunResult play(online::Cloud& cloud, const std::string& dir, const std::string& script,
                         bool localServices = false, bool video = true) {
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = dir;
    o.script = script;
    o.host = {{"canUnityAdsShow", video}};
    o.draw = localServices;
    o.keepLog = false;
    o.localServices = localServices;
    o.watch = &cloud;
    return headless::Runner(o).run();
}

headless::RunResult play(const std::string& server, const std::string& dir, const std::string& script,
                         bool video = true) {
    online::Cloud cloud({dir, server}, online::makeHttp(server));
    return play(cloud, dir, script, false, video);
}

// A first session of one play of a few taps: a low price, below the others'. No
// video is offered (the host has none), so the first tap brings the finish buttons.
std::string weakFirstSession() {
    std::string s =
        "until MainMenuScene\npress NODE_MENU/0\nuntil HelpScene\n"
        "tap 320 480\nuntil GameScene\nwait 190\n";
    for (int i = 0; i < 12; ++i) s += "tap 330 300\nwait 3\n";
    return s +
           "until HelpScene\ntap 320 480\nuntil ResultScene\nwait 130\ntap 320 480\nwait 40\n"
           "tap 544 96\nuntil MainMenuScene\nwait 60\n";
}

engine::render::Image picture(const std::string& path) {
    std::string why;
    auto image = engine::render::Image::load(path, why);
    EXPECT_TRUE(image) << path << ": " << why;
    return image ? *image : engine::render::Image();
}

// Pixels of exactly this colour.
int count(const engine::render::Image& image, engine::Color4B c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const engine::Color4B p = image.pixel(x, y);
            n += p.r == c.r && p.g == c.g && p.b == c.b;
        }
    return n;
}

void keep(const std::string& from, const std::string& name) {
    if (const char* dir = std::getenv("FUWARIKA_SHOTS")) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::copy_file(from, std::string(dir) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
}

TEST(OnlineScreens, EveryonesBoardTheTabsTheTransferAndOffline) {
    servertest::ServerOn server("sqlite");
    ASSERT_TRUE(server.error().empty()) << server.error();
    for (int i = 0; i < 11; ++i) {
        headless::RunResult r = play(address(server.port()), testsupport::makeTempDir("rival"), e2e::firstSession());
        ASSERT_EQ(r.exitCode, 0) << r.error;
    }
    const std::string me = testsupport::makeTempDir("screens");
    ASSERT_EQ(play(address(server.port()), me, weakFirstSession(), false).exitCode, 0);

    online::Cloud cloud({me, address(server.port())}, online::makeHttp(address(server.port())));
    headless::RunResult r = play(cloud, me,
                                 "until MainMenuScene\n"
                                 "press NODE_MENU/3\nsettle\nscreenshot week-price.png\n"  // みんな, 今週, Price
                                 "tap 504 760\nsettle\ntap 440 820\nsettle\nscreenshot all-total.png\n"
                                 "tap 252 760\nwait 1\nscreenshot mine-total.png\n"
                                 "tap 452 204\nsettle\nscreenshot transfer.png\n"
                                 "tap 320 128\nwait 2\n",
                                 true);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const std::string name = cloud.playerName();
    ASSERT_FALSE(name.empty());

    // The week's price board: twelve players, this one below the top ten and marked among its neighbours.
    const local::EveryoneBoard& week = cloud.board(0, true);
    ASSERT_EQ(week.state, local::EveryoneBoard::State::Shown);
    EXPECT_EQ(week.players, 12);
    EXPECT_TRUE(std::none_of(week.top.begin(), week.top.begin() + 10, [](const auto& row) { return row.mine; }));
    ASSERT_EQ(std::count_if(week.around.begin(), week.around.end(), [](const auto& row) { return row.mine; }), 1);
    for (const auto& row : week.around) EXPECT_EQ(row.mine, row.name == name) << row.name;
    const engine::Color4B marked(255, 232, 150, 255);
    EXPECT_GT(count(picture(me + "/week-price.png"), marked), 10'000) << "the player's row, marked";
    EXPECT_GT(count(picture(me + "/all-total.png"), marked), 10'000);
    EXPECT_EQ(count(picture(me + "/mine-total.png"), marked), 0) << "じぶん: the player's own ten best";
    EXPECT_EQ(cloud.board(1, false).state, local::EveryoneBoard::State::Shown) << "the tabs asked for Total, all time";

    // The QR code on the screen is the server's, module for module.
    const local::TransferView& t = cloud.transfer();
    ASSERT_EQ(t.state, local::TransferView::State::Shown);
    const engine::render::Image shot = picture(me + "/transfer.png");
    const int n = int(t.qr.size());
    const float m = std::floor(300.0f / float(n + 8)), left = 320 - m * float(n) / 2, top = 450 + m * float(n) / 2;
    int wrong = 0;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const engine::Color4B p =
                shot.pixel(int(left + m * (float(col) + 0.5f)), int(960 - (top - m * (float(row) + 0.5f))));
            wrong += (p.r < 128) != (t.qr[size_t(row)][size_t(col)] == '1');
        }
    EXPECT_EQ(wrong, 0) << n << " modules a side, " << m << " points each";

    keep(me + "/week-price.png", "everyone-week-price.png");
    keep(me + "/all-total.png", "everyone-all-total.png");
    keep(me + "/mine-total.png", "mine-total.png");
    keep(me + "/transfer.png", "transfer-qr.png");

    // The server gone: "オフライン", and the player's own board a tab away.
    server.process().stop();
    online::Cloud away({me, address(server.port())}, online::makeHttp(address(server.port())));
    r = play(away, me, "until MainMenuScene\npress NODE_MENU/3\nsettle\nscreenshot offline.png\n", true);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(away.board(0, true).state, local::EveryoneBoard::State::Offline);
    EXPECT_EQ(count(picture(me + "/offline.png"), marked), 0);
    keep(me + "/offline.png", "everyone-offline.png");
}

}  // namespace
