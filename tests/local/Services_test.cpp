// The local services as the game reaches them through the bridge: scores and
// unlocks land in the records, a first unlock brings one banner, the screens
// show what was kept and close on a tap (drawing them over the game is the
// front-end core's, tests/common).
#include <gtest/gtest.h>

#include <cerrno>

#include "AchievementScreen.h"
#include "RankingScreen.h"
#include "Services.h"
#include "ServicesBridge.h"
#include "engine/core/Context.h"
#include "engine/nodes/Label.h"
#include "engine/platform/RecordingBridge.h"
#include "engine/render/Renderer.h"
#include "game/Config.h"
#include "support/Paths.h"

namespace {

using engine::platform::BridgeArg;

// Every label text under a node, in draw order.
void texts(engine::Node* node, std::vector<std::string>& out) {
    // A node that is no label adds no text of its own but still passes the walk on; a label's text
    // goes in ahead of its children's.
    if (auto* l = dynamic_cast<engine::nodes::Label*>(node)) out.push_back(l->getString());
    for (const auto& c : node->childrenInDrawOrder()) texts(c.get(), out);
}
// Compares whole strings, not parts of them: "365円" is not found in a label reading "1365円", which
// the ranking test relies on.
bool shows(engine::Node* node, const std::string& text) {
    std::vector<std::string> all;
    texts(node, all);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// The fixture wires a recording bridge inside the services' bridge, so a test can tell what the
// services kept for themselves from what was passed on. services_ is declared before bridge_,
// which works on it, and so outlives it.
class LocalServices : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_.paths().assetRoot = testsupport::resourcesDir();
        auto inner = std::make_unique<engine::platform::RecordingBridge>();
        // The raw pointer has to be taken before the move, which leaves `inner` empty. It stays
        // good only as long as bridge_ keeps the recorder.
        inner_ = inner.get();
        bridge_ = std::make_unique<local::ServicesBridge>(std::move(inner), services_);
    }
    void call(const std::string& method, const std::string& sig, std::vector<BridgeArg> args = {}) {
        EXPECT_TRUE(bridge_->callStatic(method, sig, args).bound) << method;
    }
    // Runs the banner to its end; how many frames it was up.
    int bannerFrames() {
        int up = 0;
        // While up is 0 the loop waits for a banner to appear; after that it runs until the banner
        // is gone. The cap of 1000 ticks ends it when none comes, and the result is then 0.
        for (int i = 0; i < 1000 && (up == 0 || services_.banner().showing()); ++i) {
            services_.tick();
            up += services_.banner().showing() ? 1 : 0;
        }
        return up;
    }

    engine::Context ctx_;
    // The clock is fixed, so each day the tests expect is the same "2026/05/06" whenever they run.
    local::Services services_{testsupport::makeTempDir("local-services"), [] { return std::string("2026/05/06"); }};
    engine::platform::RecordingBridge* inner_ = nullptr;
    std::unique_ptr<local::ServicesBridge> bridge_;
};

TEST_F(LocalServices, TheGamesCallsLandInTheRecordsAndTheRestGoesOn) {
    // The signature is in JNI form, here an int and a String returning void, and the arguments
    // follow in that same order.
    call("postHighScore", "(ILjava/lang/String;)V", {int32_t(365), std::string(kLeaderboardPrice)});
    call("unlockAchievement", "(Ljava/lang/String;)V", {std::string(kAchievementGrowth500)});
    call("openURL", "(Ljava/lang/String;)V", {std::string("https://example.com/")});
    EXPECT_EQ(services_.records().board(kLeaderboardPrice), (std::vector<local::Score>{{365, "2026/05/06"}}));
    EXPECT_EQ(services_.records().unlockedOn(kAchievementGrowth500), "2026/05/06");
    // Three calls went in and one came out at the inner bridge: the score and the unlock were
    // handled on the way. The size is asserted first because the next line indexes the list.
    ASSERT_EQ(inner_->calls().size(), 1u);
    EXPECT_EQ(inner_->calls()[0].method, "openURL");
}

TEST_F(LocalServices, OnlyAFirstUnlockOfAKnownAchievementBringsABanner) {
    call("unlockAchievement", "(Ljava/lang/String;)V", {std::string(kAchievementMatingHard)});
    // Running the first banner to its end also clears the way for the later check, which would
    // otherwise see this one still up.
    EXPECT_EQ(bannerFrames(), local::Banner::kFrames);
    call("unlockAchievement", "(Ljava/lang/String;)V", {std::string(kAchievementMatingHard)});
    call("unlockAchievement", "(Ljava/lang/String;)V", {std::string("CgkIunknown")});
    // A banner may need a tick to come up, so a few are given before saying that none did.
    for (int i = 0; i < 10; ++i) services_.tick();
    EXPECT_FALSE(services_.banner().showing());
    EXPECT_EQ(services_.records().unlockedOn("CgkIunknown"), std::nullopt);
}

// On a full disk the unlock is not announced, the failed save is; the unlock's
// banner comes with the save that keeps it.
TEST(LocalServicesOnAFullDisk, AnUnlockIsAnnouncedOnlyOnceItsRecordIsWritten) {
    // Fails each write with ENOSPC while `full` is set and writes for real afterwards. The
    // services get a pointer to it, so the test can flip the flag midway, and it must be declared
    // before them to outlive them.
    struct FullDisk : engine::storage::FileOps {
        bool full = true;
        ssize_t write(int fd, const void* data, size_t size) override {
            if (!full) return FileOps::write(fd, data, size);
            errno = ENOSPC;
            return -1;
        }
    } disk;
    engine::Context ctx;
    ctx.paths().assetRoot = testsupport::resourcesDir();
    local::Services services(
        testsupport::makeTempDir("local-full"), [] { return std::string("2026/05/06"); }, &disk);
    std::vector<std::string> shown;
    // Notes a banner's text only on the tick it goes from hidden to showing, so a banner up for
    // many frames is listed once.
    auto run = [&] {
        for (int i = 0; i < 1000; ++i) {
            const bool was = services.banner().showing();
            services.tick();
            if (services.banner().showing() && !was) shown.push_back(services.banner().text());
        }
    };
    services.unlockAchievement(kAchievementMatingHard);
    run();
    // The list has to match exactly: one banner, for the failed save, and none for the unlock.
    EXPECT_EQ(shown, std::vector<std::string>{"記録を保存できませんでした"});
    disk.full = false;
    // With room on the disk again, a new score gives the records something to save, and the unlock
    // still waiting must be announced with it.
    services.postHighScore(100, kLeaderboardPrice);
    run();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1], "記録を保存できませんでした");
    EXPECT_EQ(services.records().unlockedOn(kAchievementMatingHard), "2026/05/06");
}

TEST_F(LocalServices, TheRankingShowsEachBoardAndATapOutsideTheTabsCloses) {
    services_.postHighScore(365, kLeaderboardPrice);
    services_.postHighScore(1365, kLeaderboardTotal);
    call("openRanking", "()V");
    ASSERT_TRUE(services_.screenOpen());
    engine::Node* root = services_.screen()->root();
    EXPECT_TRUE(shows(root, "365円"));
    EXPECT_TRUE(shows(root, "2026/05/06"));
    // The total stands on the other board, so it must not show before its tab is chosen.
    EXPECT_FALSE(shows(root, "1365円"));
    services_.tap({440, 820});  // the Total tab
    ASSERT_TRUE(services_.screenOpen());
    // The root is asked for again instead of reusing the pointer from before the tap, so the check
    // does not depend on the screen keeping its nodes.
    EXPECT_TRUE(shows(services_.screen()->root(), "1365円"));
    services_.tap({320, 128});  // the close button
    EXPECT_FALSE(services_.screenOpen());
}

TEST_F(LocalServices, TheAchievementsShowNamesConditionsAndTheDayOfUnlocking) {
    services_.unlockAchievement(kAchievementGrowth100);
    services_.openAchievementView();
    engine::Node* root = services_.screen()->root();
    EXPECT_TRUE(shows(root, "すくすく育った!"));
    EXPECT_TRUE(shows(root, "成長率100%を超える桃を育てる"));
    // This one has not been unlocked, yet its condition is shown all the same.
    EXPECT_TRUE(shows(root, "むずかしいで5000円を賭けて大当たり"));
    std::vector<std::string> all;
    texts(root, all);
    // Whole labels are counted, so "未達成" does not add to the count of "達成" it contains. One
    // unlocked and five locked make six entries.
    EXPECT_EQ(std::count(all.begin(), all.end(), "達成"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "未達成"), 5);
    EXPECT_TRUE(shows(root, "2026/05/06"));
    services_.tap({320, 480});
    EXPECT_FALSE(services_.screenOpen());
}

}  // namespace
