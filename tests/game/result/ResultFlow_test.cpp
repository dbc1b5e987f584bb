// The result scene driven frame by frame: when it takes touches, what the first
// tap does, the offer and its answers, and what leaving credits.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "game/Config.h"
#include "game/effects/Confetti.h"
#include "tests/game/result/ResultHarness.h"

namespace {

using resulttest::ResultHarness;
using Phase = ResultScene::ResultPhase;

// Runs the result scene on a frame-stepped harness and checks it from reveal to exit. A test first
// sets the globals g_GameData and g_GameStatus and the bridge's canned answers, because the scene
// acts on them once it is started. It then starts the scene, taps through the finish or offer
// phase, and leaves. The checks read the scene's own fields, the recorded bridge and audio calls,
// the posted scores and the same globals, where the credit lands. Suites with parameters share the
// harness and vary the inputs by table.
class ResultFlow : public ResultHarness {};

TEST_F(ResultFlow, NoTouchIsReceivedForTwoSecondsOfTheReveal) {
    start();
    int frames = 0;
    while (!result->getTouchListener() && frames < 200) {
        // The tap comes before the step, so every frame of the wait has had a tap while no
        // listener existed. The bound of 200 ends the loop if the listener is not created.
        tapScreen();
        driver.step();
        ++frames;
        EXPECT_EQ(result->phase, ResultScene::PHASE_REVEAL) << "after " << frames << " frames";
    }
    // At 60 frames a second, 120 frames are the 2.0 s.
    EXPECT_EQ(frames, 120) << "touches come on 2.0 s after the reveal starts";
    // Five frames without a new tap: a tap remembered from the wait would change the phase here.
    driver.step(5);
    EXPECT_EQ(result->phase, ResultScene::PHASE_REVEAL) << "the early taps were not kept for later";
    EXPECT_TRUE(finishMenus().empty());

    tapScreen();
    EXPECT_EQ(result->phase, ResultScene::PHASE_FINISH);
    // The frame count restarts with each phase tested here, and it is read before any step, so it
    // must still be 0.
    EXPECT_EQ(result->phaseFrames, 0);
    ASSERT_EQ(finishMenus().size(), 1u);
    // Later taps on the scene do nothing more.
    for (int i = 0; i < 3; ++i) {
        driver.step(10);
        tapScreen();
    }
    EXPECT_EQ(finishMenus().size(), 1u);
}

// With touches switched on early, the gate alone decides: a tap counts only once
// more than 80 frames have run since the scene's first frame.
TEST_F(ResultFlow, TheFirstAcceptedTapComesAfterFrame80) {
    start();
    // Replaces the 2 s wait for the listener, so that the scene's own frame check is what refuses
    // the early taps.
    result->setTouchType(TouchLayer::TOUCH_SINGLE, false);
    int acceptedAt = -1;
    while (acceptedAt < 0 && result->phaseFrames < 100) {
        // Read before the tap, because an accepted tap moves to the next phase and sets
        // phaseFrames back to 0.
        const int framesBefore = result->phaseFrames;
        tapScreen();
        if (result->phase != ResultScene::PHASE_REVEAL) acceptedAt = framesBefore;
        driver.step();
    }
    // At 80 the tap is still refused, since the count must be more than 80. If no tap were
    // accepted, the loop would end at 100 and leave -1 here.
    EXPECT_EQ(acceptedAt, 81);
}

TEST_F(ResultFlow, APriceOfZeroNeverOffersTheVideo) {
    // The video is reported ready, so the zero price alone can be what withholds the offer.
    bridge->setBoolResult("canUnityAdsShow", true);
    g_GameStatus.growth = 100000;  // 1 %: every term is 0
    startAndTap();
    EXPECT_EQ(result->phase, ResultScene::PHASE_FINISH);
    EXPECT_EQ(result->getChildByName("NODE_AD_WIN"), nullptr);
    EXPECT_EQ(finishMenus().size(), 1u);
    EXPECT_EQ(calls("canUnityAdsShow").size(), 1u) << "the host is asked first";
}

TEST_F(ResultFlow, NoVideoReadyGoesStraightToTheFinishButtons) {
    // The host gives no answer at all here, unlike a plain false, and the scene must treat that as
    // no video.
    bridge->setMissing("canUnityAdsShow");
    startAndTap();
    EXPECT_EQ(result->phase, ResultScene::PHASE_FINISH);
    EXPECT_EQ(result->getChildByName("NODE_AD_MENU"), nullptr);
}

// One offer to expect. Below level 9999 an even playCount offers EXP and an odd one money; at 9999
// it is money for both.
struct KindCase {
    const char* name;
    int playCount;
    int level;
    ResultScene::BonusKind kind;
    const char* text;
};
// GoogleTest finds PrintTo by argument lookup and uses it to name the case in failure output;
// without it the struct would be printed as raw bytes. It has to stay in the struct's namespace.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class OfferKind : public ResultHarness, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OfferKind, AlternatesWithPlayCountAndIsMoneyAtTheTopLevel) {
    const KindCase& c = GetParam();
    // Without a ready video the scene would go straight to the finish buttons and there would be
    // no offer to look at.
    bridge->setBoolResult("canUnityAdsShow", true);
    g_GameStatus.playCount = c.playCount;
    g_GameData.level = c.level;
    startAndTap();
    EXPECT_EQ(result->phase, ResultScene::PHASE_AD_OFFER);
    EXPECT_EQ(result->bonusKind, c.kind);
    auto* window = result->getChildByName("NODE_AD_WIN");
    ASSERT_TRUE(window);
    // Asserted before the index below, which needs the label to be the window's one child.
    ASSERT_EQ(window->getChildrenCount(), 1u);
    auto* label = dynamic_cast<engine::nodes::Label*>(window->getChildren()[0].get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), c.text);
    ASSERT_TRUE(result->getChildByName("NODE_BLACK"));
    ASSERT_TRUE(offerItem(0) && offerItem(1));
    EXPECT_TRUE(finishMenus().empty()) << "no finish buttons while the offer stands";
    // 12 frames are 0.2 s, the time the veil and the window take to reach their final values.
    driver.step(12);
    EXPECT_EQ(result->getChildByName("NODE_BLACK")->getOpacity(), 140) << "the veil settles at 140";
    EXPECT_FLOAT_EQ(window->getScaleY(), 1.0f);
}

// Level 9998 with an even count still offers EXP, which pins the switch to money at exactly 9999.
// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    ByPlayCountAndLevel, OfferKind,
    ::testing::Values(KindCase{"FirstResultOffersExp", 2, 1, ResultScene::BONUS_EXP, "広告視聴で\n経験値5倍!!"},
                      KindCase{"NextOffersMoney", 3, 1, ResultScene::BONUS_PRICE, "広告視聴で\n入手金額5倍!!"},
                      KindCase{"ThenExpAgain", 4, 9998, ResultScene::BONUS_EXP, "広告視聴で\n経験値5倍!!"},
                      KindCase{"TopLevelEvenCount", 2, 9999, ResultScene::BONUS_PRICE, "広告視聴で\n入手金額5倍!!"},
                      KindCase{"TopLevelOddCount", 5, 9999, ResultScene::BONUS_PRICE, "広告視聴で\n入手金額5倍!!"}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// One answered offer with the credit it must lead to. The multiplier is 5 and touches one value:
// with 30 EXP and a price of 200, Yes gives either 150 EXP and 200 money, or 30 EXP and 1000
// money.
struct AnswerCase {
    const char* name;
    int playCount;  // picks the kind
    // Percent times 100000, so 10000000 is 100 %.
    int growth;
    int quality;
    int expPoints;
    int answer;  // 0 Yes, 1 No
    int expCredited;
    int moneyCredited;
    int price;  // what the record and the price board get
    // Which of the two multiplier marks is visible after the answer: the one of the offered kind
    // after Yes, neither after No.
    bool expMark, priceMark;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class Answer : public ResultHarness, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, LeavingCreditsWhatTheAnswerSays) {
    const AnswerCase& c = GetParam();
    bridge->setBoolResult("canUnityAdsShow", true);
    g_GameStatus.playCount = c.playCount;
    g_GameStatus.growth = c.growth;
    g_GameStatus.expPoints = c.expPoints;
    // Starting at 3 tells the answers apart: Yes sets the count to 1 and No leaves it. Leaving
    // then adds one, which gives 2 or 4 at the end.
    g_GameStatus.menuReturnCount = 3;
    g_GameData.sugar = g_GameData.fragrance = g_GameData.color = g_GameData.size = c.quality;
    // Differs from the 1000 in money, so a mix-up of the balance and the running total would show.
    g_GameData.totalMoney = 5000;
    startAndTap();
    ASSERT_EQ(result->phase, ResultScene::PHASE_AD_OFFER);

    tapNode(offerItem(c.answer));
    const bool yes = c.answer == 0;
    // Checked with no step in between: the answer takes effect within the tap itself, before the
    // offer has left the screen.
    EXPECT_EQ(result->phase, ResultScene::PHASE_FINISH);
    EXPECT_EQ(result->adBonusTaken, yes);
    EXPECT_EQ(calls("showUnityAds").size(), yes ? 1u : 0u);
    EXPECT_TRUE(calls("isSkipUnityAds").empty());
    EXPECT_EQ(g_GameStatus.menuReturnCount, yes ? 1 : 3);
    EXPECT_EQ(result->getChildByName("NODE_EXP_MULTI")->isVisible(), c.expMark);
    EXPECT_EQ(result->getChildByName("NODE_PRICE_MULTI")->isVisible(), c.priceMark);
    ASSERT_EQ(finishMenus().size(), 1u);

    // The offer leaves in 0.2 s; the finish buttons stay.
    driver.step(13);
    // 13 frames are one more than the 0.2 s of the exit, so the veil, the window and the menu must
    // be gone.
    EXPECT_EQ(result->getChildByName("NODE_BLACK"), nullptr);
    EXPECT_EQ(result->getChildByName("NODE_AD_WIN"), nullptr);
    EXPECT_EQ(result->getChildByName("NODE_AD_MENU"), nullptr);
    EXPECT_EQ(result->phase, ResultScene::PHASE_FINISH);
    EXPECT_EQ(finishMenus().size(), 1u);

    driver.step(10);
    leave();
    // The expected level and exp come from addExp on a second fresh profile with the same quality
    // values. They follow the game's own levelling, so no numbers from its curve are repeated
    // here.
    GameData expected = resulttest::freshProfile();
    expected.sugar = expected.fragrance = expected.color = expected.size = c.quality;
    expected.addExp(c.expCredited);
    EXPECT_EQ(g_GameData.level, expected.level);
    EXPECT_EQ(g_GameData.exp, expected.exp);
    EXPECT_EQ(g_GameData.money, 1000 + c.moneyCredited);
    EXPECT_EQ(g_GameData.totalMoney, 5000 + c.moneyCredited);
    // The record takes the price before the multiplier: YesWithMoney credits 1000 but records 200.
    EXPECT_EQ(g_GameData.maxReward, c.price);
    EXPECT_EQ(g_GameStatus.lastExpGain, c.expCredited);
    // Compared as a whole, so the order and the number of posts count too. For YesWithMoney the
    // price board gets 200 and the total board 5000 + 1000 = 6000.
    const std::vector<std::pair<int, std::string>> boards{{c.price, kLeaderboardPrice},
                                                          {5000 + c.moneyCredited, kLeaderboardTotal}};
    EXPECT_EQ(scores(), boards);
    // After Yes the changer's arrival counts from 1: no interstitial for three visits.
    EXPECT_EQ(g_GameStatus.menuReturnCount, yes ? 2 : 4);
    EXPECT_TRUE(calls("showAdInterstitial").empty());
    // The profile is on disk.
    auto& store = driver.context().get<engine::storage::KeyValueStore>();
    // The default of -1 matches no expected value, so a key that was not written fails the check.
    EXPECT_EQ(store.getInteger("MONEY", -1), 1000 + c.moneyCredited);
    EXPECT_EQ(store.getInteger("MAX_REWARD", -1), c.price);
}

// playCount 2 offers EXP and 3 offers money. Both No rows credit the same 30 and 200, so a refused
// offer leaves no trace of its kind. In the last row 16202 x 5 = 81010 goes to the money, while
// the record stays at 16202.
INSTANTIATE_TEST_SUITE_P(YesAndNo, Answer,
                         ::testing::Values(
                             // Price 200, 30 EXP.
                             AnswerCase{"YesWithExp", 2, 10000000, 100, 90, 0, 150, 200, 200, true, false},
                             AnswerCase{"YesWithMoney", 3, 10000000, 100, 90, 0, 30, 1000, 200, false, true},
                             AnswerCase{"NoWithExpOffered", 2, 10000000, 100, 90, 1, 30, 200, 200, false, false},
                             AnswerCase{"NoWithMoneyOffered", 3, 10000000, 100, 90, 1, 30, 200, 200, false, false},
                             // The largest reachable price, multiplied only in the money credited.
                             AnswerCase{"YesWithMoneyAtTheLargestPrice", 3, 999999999, 999999999, 0, 0, 0, 81010, 16202,
                                        false, true}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// The parameter is the offer item of the later taps: 0 is Yes again, 1 is No.
class QuickAnswers : public ResultHarness, public ::testing::WithParamInterface<int> {};

// Yes, then at once a second tap on Yes or on No: only the first answer runs.
TEST_P(QuickAnswers, OnlyTheFirstAnswerRuns) {
    bridge->setBoolResult("canUnityAdsShow", true);
    // An odd count below the top level, so the offer is for money and a doubled credit would show
    // in the balance.
    g_GameStatus.playCount = 3;
    startAndTap();
    // Both items are looked up while the offer stands. The later taps fall within its 0.2 s exit,
    // one in the same frame as the first answer and one a frame later, so the nodes are still
    // there to be hit.
    engine::Node* yes = offerItem(0);
    engine::Node* other = offerItem(GetParam());
    tapNode(yes);
    tapNode(other);
    driver.step();
    tapNode(other);
    // Longer than the exit, so anything a later tap had set off would have happened by now.
    driver.step(30);
    EXPECT_EQ(calls("showUnityAds").size(), 1u);
    EXPECT_EQ(finishMenus().size(), 1u);
    EXPECT_TRUE(result->adBonusTaken);
    leave();
    // One multiplied credit gives 2000; had No won, the balance would be 1200.
    EXPECT_EQ(g_GameData.money, 1000 + 5 * 200);
}

INSTANTIATE_TEST_SUITE_P(YesThen, QuickAnswers, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 0 ? "Yes" : "No"; });

TEST_F(ResultFlow, BackTappedTwiceCreditsOnce) {
    startAndTap();
    engine::RefPtr<ResultScene> keep(result);  // for the direct call after it has gone
    driver.step(20);
    engine::Node* back = finishItem(1);
    // Two taps in the same frame and a third one a frame later cover a repeat both before and
    // after the scene has been stepped.
    tapNode(back);
    tapNode(back);
    driver.step();
    tapNode(back);
    leave();
    EXPECT_EQ(g_GameData.money, 1200);
    EXPECT_EQ(g_GameData.totalMoney, 200);
    EXPECT_EQ(g_GameStatus.lastExpGain, 30);
    // One post for the price and one for the total; a second credit would make four.
    EXPECT_EQ(scores().size(), 2u);
    // A direct second call is refused as well.
    result->endScene();
    EXPECT_EQ(g_GameData.money, 1200);
}

// A growth rate and the achievements it must unlock, in the order of the calls.
struct AchievementCase {
    const char* name;
    int growth;
    std::vector<std::string> unlocked;
};
void PrintTo(const AchievementCase& c, std::ostream* os) { *os << c.name; }

class GrowthAchievements : public ResultHarness, public ::testing::WithParamInterface<AchievementCase> {};

// The calls are already there after start(), with no tap. A mark must be exceeded: exactly 100 %
// unlocks nothing, while 100.01 % unlocks the first. Higher rates unlock the lower marks again as
// well.
TEST_P(GrowthAchievements, UnlockedInOrderOnEveryResultAboveEachMark) {
    g_GameStatus.growth = GetParam().growth;
    start();
    std::vector<std::string> ids;
    for (const auto& c : calls("unlockAchievement")) ids.push_back(std::get<std::string>(c.args.at(0)));
    EXPECT_EQ(ids, GetParam().unlocked);
}

INSTANTIATE_TEST_SUITE_P(
    ByRate, GrowthAchievements,
    ::testing::Values(AchievementCase{"Exactly100", 10000000, {}},
                      AchievementCase{"Just100_01", 10001000, {kAchievementGrowth100}},
                      AchievementCase{"Exactly500", 50000000, {kAchievementGrowth100}},
                      AchievementCase{"Above500", 50001000, {kAchievementGrowth100, kAchievementGrowth500}},
                      AchievementCase{"Above1000",
                                      100001000,
                                      {kAchievementGrowth100, kAchievementGrowth500, kAchievementGrowth1000}}),
    [](const ::testing::TestParamInfo<AchievementCase>& info) { return std::string(info.param.name); });

// A stored maximum and a growth rate, with whether the badge must show. The price is 200 at a
// growth of 10000000.
struct RecordCase {
    const char* name;
    int maxReward;
    int growth;
    bool badge;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class NewRecord : public ResultHarness, public ::testing::WithParamInterface<RecordCase> {};

// The comparison is strict: 200 beats a stored 199 but not a stored 200, and a price of 0 is no
// record even on an empty profile.
TEST_P(NewRecord, BadgeOnlyAboveTheStoredMaximum) {
    g_GameData.maxReward = GetParam().maxReward;
    g_GameStatus.growth = GetParam().growth;
    start();
    const auto badges = spritesOf("Menu/NewRecord.png");
    ASSERT_EQ(badges.size(), GetParam().badge ? 1u : 0u);
    if (GetParam().badge) {
        // The anchor at the middle of the right edge lines the badge up with the right end of the
        // values, 35 points above the price row.
        EXPECT_EQ(badges[0]->getPosition(), engine::Vec2(ResultScene::kValueX, ResultScene::kRowY[4] + 35));
        EXPECT_EQ(badges[0]->getAnchorPoint(), engine::Vec2(1, 0.5f));
    }
}

INSTANTIATE_TEST_SUITE_P(ByStoredMaximum, NewRecord,
                         ::testing::Values(RecordCase{"Above", 199, 10000000, true},
                                           RecordCase{"Equal", 200, 10000000, false},
                                           RecordCase{"FirstEver", 0, 10000000, true},
                                           RecordCase{"ZeroPriceFirstEver", 0, 0, false}),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// One piece every frame from the reveal until the glow pulses (1.4 s later), then
// one every fourth frame.
TEST_F(ResultFlow, ConfettiCadenceFollowsTheGlow) {
    // Builds the scene by hand instead of calling start(), because the confetti holder must be at
    // hand before the first frame of the transition in order to count from there.
    director().runWithScene(resulttest::standIn("PLAY"));
    driver.step();
    auto scene = ResultScene::createScene();
    result = dynamic_cast<ResultScene*>(scene->getChildren().front().get());
    auto* holder = result->getChildByName("NODE_CONFETTI");
    ASSERT_TRUE(holder);
    director().replaceScene(scene, 0.3f, engine::Color3B(0, 0, 0));

    std::vector<int> added;  // pieces added per frame, from the first frame with the glow
    int beforeGlow = 0, pulseAt = -1;
    size_t count = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // Read before the step, so the frame in which the glow appears still belongs to
        // beforeGlow, and the list starts with the frame after it.
        const bool hadGlow = result->getChildByName("PRICE_EFF") != nullptr;
        driver.step();
        const size_t now = holder->getChildrenCount();
        if (!hadGlow) beforeGlow += int(now - count);
        else added.push_back(int(now - count));
        // Taken after the push, so it is a count and not an index: 84 frames (1.4 s) means the
        // pulse began at index 83.
        if (pulseAt < 0 && result->pricePulse) pulseAt = int(added.size());
        count = now;
    }
    EXPECT_EQ(beforeGlow, 0);
    ASSERT_GT(pulseAt, 0);
    EXPECT_EQ(pulseAt, 84) << "the glow pulses 1.4 s after the reveal";
    for (int i = 0; i < pulseAt - 1; ++i) EXPECT_EQ(added[i], 1) << "frame " << i;
    // The term i - pulseAt + 2 is the number of the pulsing frame, with index 83 as number 1.
    // Index 84 is number 2 and adds nothing; index 86 is number 4 and adds a piece, then 90, 94
    // and so on.
    for (size_t i = pulseAt; i < added.size(); ++i)
        EXPECT_EQ(added[i], (i - pulseAt + 2) % 4 == 0 ? 1 : 0) << "frame " << i;
    for (auto& piece : holder->getChildren()) {
        auto* confetti = dynamic_cast<Confetti*>(piece.get());
        ASSERT_TRUE(confetti);
        // The draw order follows the size, so larger pieces fall in front of smaller ones: a scale
        // of 0.5 gives 50.
        EXPECT_EQ(confetti->getLocalZOrder(), int(confetti->getScale() * 100.0f));
    }
}

// Once pulsing, the glow's opacity is |sin(0.2 n)| x 255 truncated, n counting the
// pulsing frames: 50 on the first, 254 near the crest, 14 near the trough.
TEST_F(ResultFlow, TheGlowPulsesWithTheSineOfItsFrames) {
    start();
    auto* glow = result->getChildByName("PRICE_EFF");
    ASSERT_TRUE(glow);
    std::map<int, int> opacityAt;
    // The pulse starts about 84 frames after the reveal and needs 16 more, so 150 steps are
    // enough, and the bound stops the loop if it does not start.
    for (int i = 0; i < 150 && result->effectFrame < 16; ++i) {
        driver.step();
        if (result->pricePulse) opacityAt[result->effectFrame] = glow->getOpacity();
    }
    // sin(0.2) x 255 is 50.66, cut to 50. At 8, sin(1.6) gives 254.89, cut to 254. At 16, sin(3.2)
    // is just below zero, so the absolute value turns -14.88 into 14.
    EXPECT_EQ(opacityAt[1], 50);
    EXPECT_EQ(opacityAt[8], 254);
    EXPECT_EQ(opacityAt[16], 14);
}

TEST_F(ResultFlow, TheTweetPostsTheResultWithTheScreenshotPath) {
    startAndTap();
    driver.step(20);
    engine::Node* tweet = finishItem(0);
    tapNode(tweet);
    driver.step();
    tapNode(tweet);
    const auto posts = calls("postTweet");
    ASSERT_EQ(posts.size(), 2u) << "every use posts again";
    // The literal is split because a hex escape takes in every hex digit that follows: joined,
    // \x87 and 100 would read as one escape. The compiler joins the pieces after the escapes are
    // read.
    const std::string text =
        "\xE6\x88\x90\xE9\x95\xB7\xE7\x8E\x87"  // 成長率
        "100.00%"
        "\xE3\x80\x80"              // U+3000
        "\xE4\xBE\xA1\xE6\xA0\xBC"  // 価格
        "200"
        "\xE5\x86\x86\xE3\x81\xAE\xE6\xA1\x83\xE3\x81\x8C\xE5\x87\xBA\xE6\x9D\xA5\xE3\x81\x9F"
        "\xE3\x82\x88"  // 円の桃が出来たよ
        "!\n#"
        "\xE3\x81\xB5\xE3\x82\x8F\xE3\x82\x8A\xE3\x81\x8B"  // ふわりか
        "\xEF\xBC\x81";                                     // ！
    EXPECT_EQ(std::get<std::string>(posts[0].args.at(0)), text);
    EXPECT_EQ(std::get<std::string>(posts[0].args.at(1)), director().getWritablePath() + "screenshot.jpg");
    EXPECT_EQ(result->phase, ResultScene::PHASE_FINISH) << "a tweet changes nothing";
    EXPECT_EQ(running(), "");  // still the result (a scene without a name)
}

TEST_F(ResultFlow, RevealPlaysItsSoundOnceAndLaysOutTheRows) {
    start();
    // Drawn first: the background, then the confetti, which fall behind the window.
    const auto& drawn = result->childrenInDrawOrder();
    ASSERT_GE(drawn.size(), 3u);
    auto* bg = dynamic_cast<engine::nodes::Sprite*>(drawn[0].get());
    auto* window = dynamic_cast<engine::nodes::Sprite*>(drawn[2].get());
    ASSERT_TRUE(bg && bg->getTexture() && window && window->getTexture());
    EXPECT_EQ(bg->getTexture()->path(), "Menu/BgMenu.png");
    EXPECT_EQ(drawn[1]->getName(), "NODE_CONFETTI");
    EXPECT_EQ(window->getTexture()->path(), "Menu/ResultWindow.png");
    int results = 0;
    // Filtered by operation and path, so other sounds and calls in the log do not disturb the
    // count.
    for (const auto& c : audio->calls())
        if (c.op == "playEffect" && c.path == "Sound/Se/Result.ogg") ++results;
    EXPECT_EQ(results, 1);
    // The mark is centred half its own size up and right of the value's right end,
    // on rows 0 and 4.
    const struct {
        const char* name;
        int row;
    } marks[] = {{"NODE_EXP_MULTI", 0}, {"NODE_PRICE_MULTI", 4}};
    for (const auto& m : marks) {
        auto* mark = result->getChildByName(m.name);
        ASSERT_TRUE(mark) << m.name;
        EXPECT_FALSE(mark->isVisible());
        EXPECT_FLOAT_EQ(mark->getRotation(), 25.0f);
        const engine::Size size = mark->getContentSize();
        // A mark without an image would have size 0 and could still pass the position checks
        // below, so the size is asserted first.
        ASSERT_GT(size.width, 0) << m.name;
        EXPECT_FLOAT_EQ(mark->getPositionX(), ResultScene::kValueX + size.width / 2) << m.name;
        EXPECT_FLOAT_EQ(mark->getPositionY(), ResultScene::kRowY[m.row] + size.height / 2) << m.name;
    }
    auto* glow = result->getChildByName<engine::nodes::Label>("PRICE_EFF");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->getString(), "200円");
    EXPECT_EQ(glow->getPosition(), engine::Vec2(ResultScene::kValueX, ResultScene::kRowY[4] + 1));
    EXPECT_EQ(glow->getBlendFunc().dst, engine::render::gl::ONE) << "additive";
    // Every row's texts: titles then values, top row first.
    std::vector<std::string> texts;
    // Only unnamed labels are collected. The glow is a label too, but it has a name; with it the
    // price text would appear twice.
    for (auto& c : result->getChildren())
        if (auto* l = dynamic_cast<engine::nodes::Label*>(c.get()); l && l->getName().empty())
            texts.push_back(l->getString());
    const std::vector<std::string> expected{"獲得EXP", "30",     "成長率", "100.00%", "糖度",
                                            "15.0度",  "サイズ", "160.0g", "価格",    "200円"};
    EXPECT_EQ(texts, expected);
}

// A missing button image must not trap the player on the result with the play's
// rewards unpaid: without both answers there is no offer, and back always exists.
class MissingButtons : public ResultHarness {
protected:
    // Takes away the images of the back button and of both answers, while the other assets stay.
    MissingButtons() : ResultHarness(resulttest::assetsWithout({"Back.png", "Menu/AdYes.png", "Menu/AdNo.png"})) {}
};

TEST_F(MissingButtons, TheResultCanStillBeLeftAndCredited) {
    // The video is ready and the price is 200, so only the missing answer images can keep the
    // offer away.
    bridge->setBoolResult("canUnityAdsShow", true);
    startAndTap();
    EXPECT_EQ(result->phase, ResultScene::PHASE_FINISH);
    EXPECT_EQ(result->getChildByName("NODE_AD_WIN"), nullptr);
    EXPECT_FALSE(result->adBonusTaken);
    driver.step(20);
    leave();
    EXPECT_EQ(g_GameData.money, 1200);
}

// The way the play reaches the result: through the scene changer's factory table.
TEST_F(ResultFlow, TheSceneChangerOpensTheResult) {
    director().runWithScene(resulttest::standIn("PLAY"));
    driver.step();
    auto* play = static_cast<TouchLayer*>(director().getRunningScene()->getChildren().front().get());
    SceneChangeScene::nextScene(play, SceneChangeScene::NEXT_RESULT);
    // One second of frames, to let the change of scene finish before the running scene is read.
    for (int i = 0; i < 60; ++i) driver.step();
    auto* scene = director().getRunningScene();
    ASSERT_TRUE(scene);
    // Checked by type, because the result scene carries no name to compare.
    EXPECT_TRUE(dynamic_cast<ResultScene*>(scene->getChildren().front().get()));
}

}  // namespace
