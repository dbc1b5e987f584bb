// The journal piece's JSON form: what a front end writes reads back to the same
// piece, to the last bit of every float; the text has the server's field names;
// and reading refuses every field out of place, naming its path.
#include "Piece.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "game/data/ProfileValues.h"

namespace {

using Json = nlohmann::json;

// Copies the defaults from the game's container into the store's, so tests can change the values
// freely.
engine::storage::StoreValues defaults() {
    const ProfileValues& v = defaultProfileValues();
    return engine::storage::StoreValues(v.begin(), v.end());
}

// Different salts give different states, each with `rear` within 0 to 30. The products are
// unsigned and simply wrap. someState(5), for example, has rear 5, which the text test looks for.
RandomState someState(uint32_t salt) {
    RandomState s;
    s.rear = int(salt % 31);
    for (int i = 0; i < 31; ++i) s.r[size_t(i)] = salt * 2654435761u + uint32_t(i) * 40503u;
    return s;
}

// The piece the tests start from. The refusal and limit cases name its entries by index and count
// on its sizes, so adding or reordering events, answers or saves here means changing them too.
online::Piece samplePiece() {
    online::Piece p;
    p.seq = 7;
    p.startProfile = defaults();
    p.startRandom.state = someState(3);
    p.unbound = {"hideAdBanner", "showAdBanner"};
    // The same question may be answered twice with different results, so the answers are a list in
    // order and not a map.
    p.answers = {{"canUnityAdsShow", true}, {"canUnityAdsShow", false}};
    p.frames = 3766;
    using K = online::EventKind;
    // Frames may repeat but not go back. The coordinates include hard ones: 0.1 has no exact
    // binary form, -0.0 differs from 0 only in its sign, and 1e-30 is very small. Finger 15 is the
    // highest allowed.
    p.events = {{311, K::Down, 0, 320, 288.5f}, {312, K::Move, 1, 0.1f, 959.99f},
                {312, K::Up, 0, -0.0f, 1e-30f}, {900, K::Background},
                {900, K::Foreground},           {901, K::Cancel, 15, 640, 0}};
    online::Save save;
    save.scene = "ResultScene";
    save.values = defaults();
    save.values["MONEY"] = int32_t(1200);
    save.values["HELP_2"] = true;
    save.growth = 1850625;
    save.expPoints = 375;
    save.sent = {{80, "com.tarnvex.fuwarika.Price"}, {240, "com.tarnvex.fuwarika.Total"}};
    save.random = someState(5);
    // The second save has another scene and an empty `sent`, so a save that posted no score is
    // covered too.
    p.saves = {save, save};
    p.saves[1].scene = "MatingScene";
    p.saves[1].sent.clear();
    return p;
}

TEST(Piece, WhatIsWrittenReadsBackTheSameToTheLastBit) {
    online::Piece p = samplePiece();
    std::mt19937 gen(12);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 2000; ++i) {
        // Any finite float a touch could carry.
        float x, y;
        // Draws raw bits again until both are finite. JSON has no form for infinity or NaN, and a
        // NaN would not even equal itself in the comparison of whole pieces.
        do {
            uint32_t a = bits(gen), b = bits(gen);
            std::memcpy(&x, &a, 4);
            std::memcpy(&y, &b, 4);
        } while (!std::isfinite(x) || !std::isfinite(y));
        // Ten events to a frame, from 902 on, just after the sample's last event at 901. The last
        // one, i = 1999, falls on frame 902 + 199 = 1101.
        p.events.push_back({902 + i / 10, online::EventKind::Move, 2, x, y});
    }
    // Has to stay at or above 1101, the frame of the last event, or reading would refuse the
    // piece.
    p.frames = 1200;
    const std::string text = online::encodePiece(p);
    online::PieceReading r = online::decodePiece(text);
    ASSERT_TRUE(r.piece) << r.error;
    ASSERT_EQ(r.piece->events.size(), p.events.size());
    for (size_t i = 0; i < p.events.size(); ++i) {
        // Compares bytes because == holds -0.0 and 0.0 equal, so a lost sign would slip through
        // the comparison of whole pieces below.
        ASSERT_EQ(std::memcmp(&r.piece->events[i].x, &p.events[i].x, 4), 0) << i;
        ASSERT_EQ(std::memcmp(&r.piece->events[i].y, &p.events[i].y, 4), 0) << i;
    }
    EXPECT_EQ(*r.piece, p);

    p.startRandom = {4821u, {}};  // a first piece starts from the server's seed
    r = online::decodePiece(online::encodePiece(p));
    ASSERT_TRUE(r.piece) << r.error;
    // This start has a seed and no state, the other of the two forms a start can take.
    EXPECT_EQ(r.piece->startRandom, p.startRandom);
}

TEST(Piece, TheTextIsTheServersForm) {
    const Json j = Json::parse(online::encodePiece(samplePiece()));
    EXPECT_EQ(j["rules"], 1);
    EXPECT_EQ(j["seq"], 7);
    // The start holds the default 1000, while the save further down holds its own 1200.
    EXPECT_EQ(j["start"]["profile"]["MONEY"], 1000);
    EXPECT_EQ(j["start"]["profile"]["OPT_BGM"], true);
    EXPECT_EQ(j["start"]["random"]["r"].size(), 31u);
    EXPECT_EQ(j["unbound"], Json::parse(R"(["hideAdBanner","showAdBanner"])"));
    EXPECT_EQ(j["answers"][0], Json::parse(R"(["canUnityAdsShow",true])"));
    EXPECT_EQ(j["events"][0], Json::parse(R"([311,"down",0,320,288.5])"));
    // An event without a touch is written with two entries only, leaving out the finger and the
    // point.
    EXPECT_EQ(j["events"][3], Json::parse(R"([900,"background"])"));
    const Json& save = j["saves"][0];
    EXPECT_EQ(save["scene"], "ResultScene");
    EXPECT_EQ(save["values"]["MONEY"], 1200);
    EXPECT_EQ(save["growth"], 1850625);
    EXPECT_EQ(save["expPoints"], 375);
    EXPECT_EQ(save["sent"][1], Json::parse(R"([240,"com.tarnvex.fuwarika.Total"])"));
    EXPECT_EQ(save["random"]["rear"], 5);
    // The profile in its own order, as the store writes it.
    const std::string text = online::encodePiece(samplePiece());
    // Looks at the raw text because the parsed Json sorts its keys by name and would hide the
    // order they were written in.
    EXPECT_LT(text.find("\"LEVEL\""), text.find("\"OPT_BGM\""));
    EXPECT_LT(text.find("\"SIZE\""), text.find("\"HELP_0\""));
}

// Each case spoils one thing in a good piece and expects the exact message, path included. A frame
// of 3767, for example, is refused because the sample has 3766 frames, and one of 300 because the
// event ahead is at 311.
TEST(Piece, ReadingRefusesEveryFieldOutOfPlaceAndNamesIt) {
    const Json good = Json::parse(online::encodePiece(samplePiece()));
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* error;
    } cases[] = {
        {"a coordinate as text", [](Json& j) { j["events"][0][3] = "320"; }, "events[0][3]: not a number"},
        {"a finger past 15", [](Json& j) { j["events"][0][2] = 16; }, "events[0][2]: out of range"},
        {"an event before the one ahead", [](Json& j) { j["events"][1][0] = 300; },
         "events[1][0]: before the event ahead of it"},
        {"an event past the frames", [](Json& j) { j["events"][5][0] = 3767; }, "events[5][0]: out of range"},
        {"a kind of no event", [](Json& j) { j["events"][3][1] = "pause"; }, "events[3][1]: not a kind of event"},
        {"a touch without its point", [](Json& j) { j["events"][0].erase(4); },
         "events[0]: a touch is [F, kind, finger, x, y]"},
        {"a lifecycle with a point", [](Json& j) { j["events"][3].push_back(1); }, "events[3]: not [F, kind]"},
        {"a field of no piece", [](Json& j) { j["bonus"] = 1; }, "bonus: not a field of it"},
        {"no saves field", [](Json& j) { j.erase("saves"); }, "saves: missing"},
        {"no save at all", [](Json& j) { j["saves"] = Json::array(); }, "saves: a piece has at least one save"},
        {"a profile key of no profile", [](Json& j) { j["start"]["profile"]["BONUS"] = 1; },
         "start.profile.BONUS: not a key of the profile"},
        {"a flag as a number", [](Json& j) { j["saves"][0]["values"]["OPT_SE"] = 1; },
         "saves[0].values.OPT_SE: not true or false"},
        {"money past int32", [](Json& j) { j["saves"][1]["values"]["MONEY"] = 2147483648LL; },
         "saves[1].values.MONEY: out of range"},
        {"a rear past 30", [](Json& j) { j["start"]["random"]["rear"] = 31; }, "start.random.rear: out of range"},
        {"thirty words", [](Json& j) { j["saves"][0]["random"]["r"].erase(0); }, "saves[0].random.r: not 31 words"},
        {"a word past 32 bits", [](Json& j) { j["saves"][0]["random"]["r"][4] = 4294967296LL; },
         "saves[0].random.r[4]: out of range"},
        {"a seed beside a state", [](Json& j) { j["start"]["random"]["seed"] = 1; },
         "start.random.r: not a field of it"},
        {"seq 0", [](Json& j) { j["seq"] = 0; }, "seq: out of range"},
        {"a board that is no name", [](Json& j) { j["saves"][0]["sent"][0][1] = "a b"; },
         "saves[0].sent[0][1]: not a plain name"},
        {"an answer that is no bool", [](Json& j) { j["answers"][1][1] = "no"; }, "answers[1][1]: not true or false"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one change does not add to the next and hide its
        // error.
        Json j = good;
        c.change(j);
        online::PieceReading r = online::decodePiece(j.dump());
        EXPECT_FALSE(r.piece) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        // A malformed piece is told apart from one that is merely over a limit; only the latter
        // sets tooLarge.
        EXPECT_FALSE(r.tooLarge) << c.name;
    }
    // Text that does not parse has no field to name, so the message stands without a path.
    EXPECT_EQ(online::decodePiece("{\"rules\":1,").error, "not JSON");
}

// Each case lowers a single limit to one below what the sample holds: 3766 frames, 6 events and
// two each of answers, saves and unbound names. The message gives the limit, not the count found.
TEST(Piece, EveryBoundIsTheServersAndSaysSo) {
    const std::string text = online::encodePiece(samplePiece());
    struct Case {
        online::PieceLimits limits;
        const char* error;
    } cases[] = {
        {{3765, 500'000, 100'000, 10'000, 64}, "frames: more than 3765"},
        {{648'000, 5, 100'000, 10'000, 64}, "events: more than 5 entries"},
        {{648'000, 500'000, 1, 10'000, 64}, "answers: more than 1 entries"},
        {{648'000, 500'000, 100'000, 1, 64}, "saves: more than 1 entries"},
        {{648'000, 500'000, 100'000, 10'000, 1}, "unbound: more than 1 entries"},
    };
    for (const Case& c : cases) {
        online::PieceReading r = online::decodePiece(text, c.limits);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.tooLarge) << c.error;
    }
    // The same text passes under the default limits, so the refusals above came from the lowered
    // ones alone.
    EXPECT_TRUE(online::decodePiece(text).piece);
}

}  // namespace
