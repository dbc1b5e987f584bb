// A whole first session through the headless runner, read back from its event log.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runner.h"
#include "engine/core/Worker.h"
#include "SessionScript.h"
#include "support/Paths.h"
#include "support/StoreFile.h"

namespace {

using headless::Json;

struct Session {
    std::vector<Json> events;
    Json final;
    int exitCode = 0;
    std::string text;
    std::vector<std::string> misses;
};

// How the files are read: on the worker or where they are needed, with the
// sounds decoded by the real mixer or only recorded.
struct Reading {
    bool workers = true;
    bool mixer = false;
    bool draw = false;
};

Session run(const std::string& script, const std::string& dataDir, bool videoReady, Reading reading = {}) {
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = dataDir;
    o.seed = 5;
    o.script = script;
    o.draw = reading.draw;
    o.workers = reading.workers;
    o.mixer = reading.mixer;
    if (videoReady) o.host["canUnityAdsShow"] = true;
    headless::Runner runner(o);
    headless::RunResult r = runner.run();
    Session s;
    s.exitCode = r.exitCode;
    s.text = runner.log().text();
    s.misses = r.misses;
    size_t at = 0;
    while (at < s.text.size()) {
        size_t end = s.text.find('\n', at);
        Json j = Json::parse(s.text.substr(at, end - at));
        if (j["type"] == "final") s.final = j;
        else s.events.push_back(j);
        at = end + 1;
    }
    EXPECT_EQ(r.exitCode, 0) << r.error;
    return s;
}

std::vector<Json> ofType(const Session& s, const std::string& type) {
    std::vector<Json> out;
    for (const auto& e : s.events)
        if (e["type"] == type) out.push_back(e);
    return out;
}

int countEffect(const Session& s, const std::string& path, long from, long to) {
    int n = 0;
    for (const auto& e : ofType(s, "audio"))
        if (e["op"] == "playEffect" && e["path"] == path && e["frame"] >= from && e["frame"] < to) ++n;
    return n;
}

// Frame at which the n-th (0-based) "entered" of a scene happened.
long enteredFrame(const Session& s, const std::string& scene, int n = 0) {
    for (const auto& e : ofType(s, "scene"))
        if (e["event"] == "entered" && e["scene"] == scene && n-- == 0) return e["frame"];
    return -1;
}

class FirstSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new std::string(testsupport::makeTempDir("e2e-session"));
        session_ = new Session(run(e2e::firstSession(), *dir_, true));
    }
    static void TearDownTestSuite() {
        delete session_;
        delete dir_;
    }
    static const Session& s() { return *session_; }
    static std::string* dir_;
    static Session* session_;
};
std::string* FirstSession::dir_ = nullptr;
Session* FirstSession::session_ = nullptr;

TEST_F(FirstSession, VisitsTheScenesInOrder) {
    std::vector<std::string> entered;
    for (const auto& e : ofType(s(), "scene"))
        if (e["event"] == "entered") entered.push_back(e["scene"]);
    const std::vector<std::string> expected = {
        "LogoScene",        "MainMenuScene",    "SceneChangeScene", "HelpScene",        "GameScene",
        "SceneChangeScene", "HelpScene",        "ResultScene",      "SceneChangeScene", "MainMenuScene",
        "SceneChangeScene", "GameScene",        "SceneChangeScene", "ResultScene",      "SceneChangeScene",
        "MainMenuScene",    "SceneChangeScene", "HelpScene",        "MatingScene",      "SceneChangeScene",
        "MainMenuScene"};
    EXPECT_EQ(entered, expected);
}

TEST_F(FirstSession, LogoLoadsSoundsAndVolumesBeforeTheMenuMusic) {
    auto audio = ofType(s(), "audio");
    std::vector<std::string> preloads;
    size_t menuMusic = 0, lastVolume = 0;
    for (size_t i = 0; i < audio.size(); ++i) {
        if (audio[i]["op"] == "preloadEffect") preloads.push_back(audio[i]["path"]);
        if (audio[i]["op"] == "effectVolume" && audio[i]["value"] == 100.0) lastVolume = i;
        if (audio[i]["op"] == "playMusic" && audio[i]["path"] == "Sound/Bgm/Menu.ogg" && !menuMusic) menuMusic = i;
    }
    const std::vector<std::string> expected = {"Sound/Se/End.ogg",          "Sound/Se/Go.ogg",
                                               "Sound/Se/Ready.ogg",        "Sound/Se/Puni.ogg",
                                               "Sound/Se/RouletteMove.ogg", "Sound/Se/RouletteStop.ogg",
                                               "Sound/Se/TimeCount.ogg",    "Sound/Se/TimeCountRed.ogg"};
    EXPECT_EQ(preloads, expected);
    EXPECT_GT(menuMusic, lastVolume);
}

TEST_F(FirstSession, TheTimedPlaySoundsItsCountdown) {
    long play = enteredFrame(s(), "GameScene"), result = enteredFrame(s(), "ResultScene");
    ASSERT_GT(play, 0);
    EXPECT_EQ(countEffect(s(), "Sound/Se/Ready.ogg", play, result), 1);
    EXPECT_EQ(countEffect(s(), "Sound/Se/Go.ogg", play, result), 1);
    EXPECT_EQ(countEffect(s(), "Sound/Se/TimeCount.ogg", play, result), 15);
    EXPECT_EQ(countEffect(s(), "Sound/Se/TimeCountRed.ogg", play, result), 5);
    EXPECT_EQ(countEffect(s(), "Sound/Se/End.ogg", play, result), 1);
    EXPECT_GE(countEffect(s(), "Sound/Se/Puni.ogg", play, result), 150);  // every tap squishes
    bool gameMusic = false;
    for (const auto& e : ofType(s(), "audio"))
        if (e["op"] == "playMusic" && e["path"] == "Sound/Bgm/GamePlay.ogg" && e["loop"] == true) gameMusic = true;
    EXPECT_TRUE(gameMusic);
    bool screenshot = false;
    for (const auto& e : ofType(s(), "file"))
        if (e["path"] == "screenshot.jpg" && e["bytes"] > 0) screenshot = true;
    EXPECT_TRUE(screenshot);
}

TEST_F(FirstSession, TheResultsCreditAndSubmitWhatWasEarned) {
    auto flushes = ofType(s(), "store");
    ASSERT_EQ(flushes.size(), 3u);  // two results and one roulette turn, nothing else
    std::vector<Json> scores;
    bool offered = false, shown = false;
    for (const auto& h : ofType(s(), "host")) {
        if (h["method"] == "postHighScore") scores.push_back(h);
        if (h["method"] == "canUnityAdsShow" && h["result"] == true) offered = true;
        if (h["method"] == "showUnityAds") shown = true;
    }
    EXPECT_TRUE(offered);
    EXPECT_TRUE(shown);
    ASSERT_EQ(scores.size(), 4u);
    const int price = scores[0]["args"][0];
    EXPECT_GT(price, 0);
    EXPECT_EQ(scores[0]["args"][1], "com.tarnvex.fuwarika.Price");
    EXPECT_EQ(scores[1]["args"][1], "com.tarnvex.fuwarika.Total");
    EXPECT_EQ(scores[1]["args"][0], price);
    EXPECT_EQ(scores[2]["args"][0], 0);      // the second play earned nothing
    EXPECT_EQ(scores[3]["args"][0], price);  // the total stays

    const Json& first = flushes[0]["values"];
    EXPECT_EQ(first["MONEY"], 1000 + price);
    EXPECT_EQ(first["MAX_REWARD"], price);
    EXPECT_EQ(first["TOTAL_MONEY"], price);
    EXPECT_EQ(first["HELP_0"], true);
    EXPECT_EQ(first["HELP_2"], true);
    // The accepted video took the EXP bonus (the first play's kind): five times E.
    const int expGained = (int(first["LEVEL"]) - 1) * 100 + int(first["EXP"]);
    EXPECT_GT(expGained, 0);
    EXPECT_EQ(expGained % 5, 0);
}

TEST_F(FirstSession, TheRouletteTakesTheStakeAndBreeds) {
    auto flushes = ofType(s(), "store");
    ASSERT_EQ(flushes.size(), 3u);
    const Json& before = flushes[1]["values"];
    const Json& after = flushes[2]["values"];
    EXPECT_EQ(int(after["MONEY"]), int(before["MONEY"]) - 100);
    for (const char* q : {"SUGAR", "FRAGRANCE", "COLOR", "SIZE"}) EXPECT_GT(int(after[q]), int(before[q])) << q;
    EXPECT_EQ(after["HELP_3"], true);
    const Json& data = s().final["gameData"];
    EXPECT_EQ(data["money"], after["MONEY"]);
    EXPECT_EQ(data["sugar"], after["SUGAR"]);
}

// Back from the roulette the menu enters while the roulette's music still fades
// out; the menu's own music starts then and is neither stopped nor turned down.
TEST_F(FirstSession, TheMenuMusicPlaysOnAfterTheRoulette) {
    const auto& events = s().events;
    auto isMenuMusic = [](const Json& e) {
        return e["type"] == "audio" && e["op"] == "playMusic" && e["path"] == "Sound/Bgm/Menu.ogg";
    };
    // The menu's music as it entered last, back from the roulette.
    const auto start = std::find_if(events.rbegin(), events.rend(), isMenuMusic).base() - 1;
    ASSERT_TRUE(isMenuMusic(*start));
    const long startFrame = (*start)["frame"];
    ASSERT_GT(startFrame, enteredFrame(s(), "MatingScene"));
    bool fading = false;
    for (auto e = events.begin(); e != start; ++e)
        if ((*e)["frame"] >= startFrame - 20 && (*e)["type"] == "audio" && (*e)["op"] == "musicVolume" &&
            (*e)["value"] < 100.0)
            fading = true;
    EXPECT_TRUE(fading) << "the roulette's fade still ran as the menu entered";
    for (auto e = start; e != events.end(); ++e) {
        if ((*e)["type"] != "audio") continue;
        EXPECT_NE((*e)["op"], "stopMusic") << "frame " << (*e)["frame"];
        if ((*e)["op"] == "musicVolume") {
            EXPECT_EQ((*e)["value"], 100.0) << "frame " << (*e)["frame"];
        }
    }
    EXPECT_GE(s().final["frame"].get<long>(), startFrame + 60) << "the menu stayed up past the old fade";
}

TEST_F(FirstSession, ARestartReadsTheSavedProfileBack) {
    Session again = run(e2e::restart(), *dir_, false);
    EXPECT_EQ(again.final["gameData"], s().final["gameData"]);
    EXPECT_TRUE(ofType(again, "store").empty());  // reading never writes
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The workers change when files are read, never what is seen or logged: the same
// seed gives the same log byte for byte, and the same screenshot, however the
// files are read.
TEST(Session, TheSameSeedGivesTheSameLogByteForByteWithTheWorkersOnOrOff) {
    // Drawn, the frames' pixels are compared too, where the play's glow turns over
    // its kept backdrop and on the roulette (with the workers on, a second thread
    // draws some of each frame's bands).
    std::string drawnSession = e2e::firstSession();
    drawnSession.replace(drawnSession.find("wait 190\n"), 9, "wait 190\nwait 30\nscreenshot play.png\n");
    drawnSession.replace(drawnSession.find("wait 30\npress LEVEL_BTN/0\n"), 26,
                         "wait 30\npress LEVEL_BTN/0\nwait 60\nscreenshot roulette.png\n");
    drawnSession += "screenshot menu.png\n";
    const struct {
        const char* name;
        Reading reading;
    } cases[] = {{"workers on, recorder", {true, false}},    {"workers on, mixer", {true, true}},
                 {"workers off, mixer", {false, true}},      {"workers off, recorder", {false, false}},
                 {"workers on, drawn", {true, false, true}}, {"workers off, drawn", {false, false, true}}};
    // The first log, screenshot and drawn frames of each script, to compare with.
    std::string firstLog[2], firstShot[2], firstFrames;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testsupport::makeTempDir("e2e-same");
        Session s = run(c.reading.draw ? drawnSession : e2e::firstSession(), dir, true, c.reading);
        const std::string shot = fileBytes(dir + "/screenshot.jpg");
        ASSERT_FALSE(s.text.empty());
        ASSERT_FALSE(shot.empty());
        std::string frames;
        if (c.reading.draw)
            for (const char* png : {"play.png", "roulette.png", "menu.png"}) {
                frames += fileBytes(dir + "/" + png);
                ASSERT_FALSE(frames.empty()) << png;
            }
        std::string &log = firstLog[c.reading.draw], &jpeg = firstShot[c.reading.draw];
        if (log.empty()) {
            log = s.text;
            jpeg = shot;
            if (c.reading.draw) firstFrames = frames;
            continue;
        }
        EXPECT_TRUE(s.text == log) << "the logs differ";
        EXPECT_TRUE(shot == jpeg) << "the screenshots differ";
        EXPECT_TRUE(frames == firstFrames || !c.reading.draw) << "the drawn frames differ";
    }
}

// Every file of the session but the logo's own picture (needed in the first
// frame) was decoded ahead: the scenes' file lists miss nothing they read.
TEST(Session, EveryFileButTheLogoIsReadAheadOfNeed) {
    if (!engine::Worker::enabledByDefault()) GTEST_SKIP() << "no worker in this build or environment";
    Session s = run(e2e::firstSession(), testsupport::makeTempDir("e2e-ahead"), true, {true, true});
    EXPECT_EQ(s.misses, std::vector<std::string>{"image:" + testsupport::resourcesDir() + "/Logo.png"});
}

// A hand-edited profile with every quality at 0 and a play left alone: log10(0)
// against a negative rate log once made the price -2147483648, which zeroed the
// money. Every term now counts as 0: the price is 0 and the money stays.
TEST(Session, AProfileWithQualitiesOfZeroKeepsItsMoney) {
    const std::string dir = testsupport::makeTempDir("e2e-quality-zero");
    engine::storage::StoreValues profile{{"MONEY", 1000}, {"TOTAL_MONEY", 5000}};
    for (const char* q : {"SUGAR", "FRAGRANCE", "COLOR", "SIZE"}) profile[q] = 0;
    for (int i = 0; i < 4; ++i) profile["HELP_" + std::to_string(i)] = true;
    ASSERT_TRUE(testsupport::writeStoreFile(dir, profile));
    Session s =
        run("until MainMenuScene\npress NODE_MENU/0\nuntil ResultScene\nwait 130\ntap 320 480\n"
            "wait 40\ntap 544 96\nuntil MainMenuScene\n",
            dir, true);
    std::vector<int> scores;
    for (const auto& h : ofType(s, "host"))
        if (h["method"] == "postHighScore") scores.push_back(h["args"][0]);
    EXPECT_EQ(scores, (std::vector<int>{0, 5000}));  // the price, then the total
    auto flushes = ofType(s, "store");
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_EQ(flushes[0]["values"]["MONEY"], 1000);
    EXPECT_EQ(flushes[0]["values"]["TOTAL_MONEY"], 5000);
    EXPECT_EQ(flushes[0]["values"]["MAX_REWARD"], 0);
}

// Taps given while the app is in the background never reach the play: the same
// play with and without them ends with the same growth.
TEST(Session, TapsWhileInTheBackgroundAddNoGrowth) {
    std::string play =
        "until MainMenuScene\npress NODE_MENU/0\nuntil HelpScene\ntap 320 480\nuntil GameScene\n"
        "wait 200\n";
    for (int i = 0; i < 5; ++i) play += "tap 330 300\nwait 4\n";
    const std::string away = play + "background\ntap 330 300\nwait 4\ntap 330 300\nforeground\nwait 30\n";
    const std::string stayed = play + "background\nwait 5\nforeground\nwait 30\n";
    Session a = run(away, testsupport::makeTempDir("e2e-away-taps"), false);
    Session b = run(stayed, testsupport::makeTempDir("e2e-away-none"), false);
    const int growth = a.final["gameStatus"]["growth"];
    EXPECT_GT(growth, 0);
    EXPECT_EQ(growth, b.final["gameStatus"]["growth"].get<int>());
}

}  // namespace
