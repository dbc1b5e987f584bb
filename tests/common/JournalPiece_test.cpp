// The journal piece's one form: the compact text a front end uploads reads back to
// the same piece, to the last bit of every float, and is the server's form; the
// reader refuses every field out of place, naming its path, and every bound.
#include "JournalPiece.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "game/data/ProfileValues.h"

namespace {

using journal::JournalEvent;
using Json = nlohmann::json;

// Checks the journal piece's writers and reader against each other. One sample piece, filled in
// every part the reader checks for bounds, is written as compact text or as the server's JSON and
// read back through one helper. The refusal tests start from that valid piece and spoil one thing
// at a time, so the reason that comes back can be compared word for word. The numbers in the
// expected messages come from the sample: changing its frames, events or list sizes means changing
// those messages too.
RandomState someState(uint32_t salt) {
    RandomState s;
    // Stays within 0 to 30, the range the reader accepts for rear.
    s.rear = int(salt % 31);
    // The unsigned products wrap at 2^32, which is well defined, so the words spread over the
    // 32-bit range and are the same on every run.
    for (int i = 0; i < 31; ++i) s.r[size_t(i)] = salt * 2654435761u + uint32_t(i) * 40503u;
    return s;
}

journal::Piece samplePiece() {
    journal::Piece p;
    p.rules = journal::kJournalRules;
    p.seq = 7;
    p.startProfile = journal::defaultProfile();
    p.startRandom.state = someState(3);
    p.unbound = {"hideAdBanner", "showAdBanner"};
    // The same method twice with different answers: the list must keep both entries and their
    // order.
    p.answers = {{"canUnityAdsShow", true}, {"canUnityAdsShow", false}};
    p.frames = 3766;
    // Frames may repeat (312 and 900) but not fall. The coordinates include values that short
    // decimal printing would spoil: 0.1f, which has no exact binary form, a negative zero and
    // 1e-30f. Background and foreground carry no finger or point.
    p.events = {{311, JournalEvent::Down, 0, 320, 288.5f}, {312, JournalEvent::Move, 1, 0.1f, 959.99f},
                {312, JournalEvent::Up, 0, -0.0f, 1e-30f}, {900, JournalEvent::Background},
                {900, JournalEvent::Foreground},           {901, JournalEvent::Cancel, 15, 640, 0}};
    journal::SaveFigures save;
    save.scene = "ResultScene";
    save.values = journal::defaultProfile();
    save.values["MONEY"] = int32_t(1200);
    save.values["HELP_2"] = true;
    save.growth = 1850625;
    save.expPoints = 375;
    save.sent = {{80, "com.tarnvex.fuwarika.Price"}, {240, "com.tarnvex.fuwarika.Total"}};
    save.random = someState(5);
    // Two saves that differ in scene and in sent, so that an empty sent list makes the round trip
    // as well.
    p.saves = {save, save};
    p.saves[1].scene = "MatingScene";
    p.saves[1].sent.clear();
    return p;
}

// On floats == cannot tell -0.0 from 0.0, which is why the round trip test also compares the
// coordinates' bytes.
bool samePiece(const journal::Piece& a, const journal::Piece& b) {
    return a.rules == b.rules && a.seq == b.seq && a.startProfile == b.startProfile && a.startRandom == b.startRandom &&
           a.unbound == b.unbound && a.answers == b.answers && a.frames == b.frames && a.events == b.events &&
           a.saves == b.saves;
}

std::optional<journal::Piece> read(const std::string& text, journal::PieceError& error,
                                   const journal::PieceLimits& limits = {}) {
    return journal::parsePiece(text, limits, error);
}

TEST(JournalPiece, TheUploadedTextReadsBackTheSameToTheLastBit) {
    journal::Piece p = samplePiece();
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 gen(12);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 2000; ++i) {
        // Any float a touch near the screen could carry, the tiny and the negative zero included.
        float x, y;
        do {
            // Every third x is shifted right by 3, which clears the sign and the top two exponent
            // bits and leaves a value below 2^-63. The mask on y keeps the sign but clears the top
            // three exponent bits, so y is below 2^-95 in size, of either sign.
            uint32_t a = bits(gen) >> (i % 3 == 0 ? 3 : 0), b = bits(gen) & 0x8FFFFFFFu;
            std::memcpy(&x, &a, 4);
            std::memcpy(&y, &b, 4);
        } while (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6f || std::fabs(y) > 1e6f);
        // Ten events share a frame: i = 0 to 9 fall on 902 and the last ten on 1101. They follow
        // the sample's last event at 901, so the order holds.
        p.events.push_back({902 + i / 10, JournalEvent::Move, 2, x, y});
    }
    // Still past the last event's frame, 1101; an event beyond the piece's frames would be
    // refused.
    p.frames = 1200;
    journal::PieceError error;
    auto back = read(journal::pieceText(p), error);
    ASSERT_TRUE(back) << error.reason;
    ASSERT_EQ(back->events.size(), p.events.size());
    for (size_t i = 0; i < p.events.size(); ++i) {
        // Compares bytes, not values, so a lost sign of zero or a changed last bit fails.
        ASSERT_EQ(std::memcmp(&back->events[i].x, &p.events[i].x, 4), 0) << i;
        ASSERT_EQ(std::memcmp(&back->events[i].y, &p.events[i].y, 4), 0) << i;
    }
    EXPECT_TRUE(samePiece(*back, p));
    // As does the server's own JSON form, and the first piece's seed.
    p.startRandom = {4821u, {}};
    // The start now carries a seed in place of a state, and the other writer is used; the same
    // reader must take both.
    back = read(journal::pieceJson(p).dump(), error);
    ASSERT_TRUE(back) << error.reason;
    EXPECT_TRUE(samePiece(*back, p));
    EXPECT_LT(journal::pieceText(p).size(), journal::pieceJson(p).dump().size()) << "compact";
}

TEST(JournalPiece, TheTextIsTheServersForm) {
    const std::string text = journal::pieceText(samplePiece());
    const Json j = Json::parse(text);
    EXPECT_EQ(j["start"]["random"]["r"], journal::pieceJson(samplePiece())["start"]["random"]["r"]);
    EXPECT_EQ(j["saves"][1], journal::pieceJson(samplePiece())["saves"][1]);
    EXPECT_EQ(j["events"][0], Json::parse(R"([311,"down",0,320,288.5])"));
    // An event without a touch is written with two elements, not padded to five.
    EXPECT_EQ(j["events"][3], Json::parse(R"([900,"background"])"));
    EXPECT_EQ(j["saves"][0]["sent"][1], Json::parse(R"([240,"com.tarnvex.fuwarika.Total"])"));
    // The profile in its own order, as the store writes it.
    EXPECT_LT(text.find("\"LEVEL\""), text.find("\"OPT_BGM\""));
    // Searched in the raw text because nlohmann's default object sorts its keys, so the parsed
    // form has lost the written order. Sorted by name, HELP_0 would come before SIZE.
    EXPECT_LT(text.find("\"SIZE\""), text.find("\"HELP_0\""));
}

TEST(JournalPiece, ReadingRefusesEveryFieldOutOfPlaceAndNamesIt) {
    const Json good = journal::pieceJson(samplePiece());
    // An event's frame has a moving lower bound, the frame of the event ahead: event 1 may start
    // at 311, where event 0 is, and event 5 at 900. The upper bound is the piece's 3766 frames.
    // The largest seq, 4611686018427387903, is 2^62 - 1.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* reason;
    } cases[] = {
        {"a coordinate as text", [](Json& j) { j["events"][0][3] = "320"; }, "events[0][3]: not a number"},
        {"a point far off the screen", [](Json& j) { j["events"][0][4] = 1e7; },
         "events[0][4]: not a point near the screen"},
        {"a finger past 15", [](Json& j) { j["events"][0][2] = 16; }, "events[0][2]: out of range 0 to 15"},
        {"an event before the one ahead", [](Json& j) { j["events"][1][0] = 300; },
         "events[1][0]: out of range 311 to 3766"},
        {"an event past the frames", [](Json& j) { j["events"][5][0] = 3767; },
         "events[5][0]: out of range 900 to 3766"},
        {"a kind of no event", [](Json& j) { j["events"][3][1] = "pause"; },
         "events[3][1]: not down, move, up, cancel, background or foreground"},
        {"a touch without its point", [](Json& j) { j["events"][0].erase(4); },
         "events[0]: not [frame, kind, finger, x, y]"},
        {"a field of no piece", [](Json& j) { j["bonus"] = 1; }, "bonus: not a field of a piece"},
        {"no saves field", [](Json& j) { j.erase("saves"); }, "saves: missing"},
        {"no save at all", [](Json& j) { j["saves"] = Json::array(); },
         "saves: a piece without a save changes nothing"},
        {"a profile key of no profile", [](Json& j) { j["start"]["profile"]["BONUS"] = 1; },
         "start.profile.BONUS: not a key of the profile"},
        {"a flag as a number", [](Json& j) { j["saves"][0]["values"]["OPT_SE"] = 1; },
         "saves[0].values.OPT_SE: not true or false"},
        {"money past int32", [](Json& j) { j["saves"][1]["values"]["MONEY"] = 2147483648LL; },
         "saves[1].values.MONEY: out of range -2147483648 to 2147483647"},
        {"a rear past 30", [](Json& j) { j["start"]["random"]["rear"] = 31; },
         "start.random.rear: out of range 0 to 30"},
        {"thirty words", [](Json& j) { j["saves"][0]["random"]["r"].erase(0); }, "saves[0].random.r: not 31 words"},
        {"a word past 32 bits", [](Json& j) { j["saves"][0]["random"]["r"][4] = 4294967296LL; },
         "saves[0].random.r[4]: out of range 0 to 4294967295"},
        {"a seed beside a state", [](Json& j) { j["start"]["random"]["seed"] = 1; }, "start.random: not {\"seed\"}"},
        {"seq 0", [](Json& j) { j["seq"] = 0; }, "seq: out of range 1 to 4611686018427387903"},
        {"an answer that is no bool", [](Json& j) { j["answers"][1][1] = "no"; },
         "answers[1]: not [method, true or false]"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one change cannot hide or cause the next case's error.
        Json j = good;
        c.change(j);
        journal::PieceError error;
        EXPECT_FALSE(read(j.dump(), error)) << c.name;
        EXPECT_EQ(error.reason, c.reason) << c.name;
        EXPECT_EQ(error.status, 400) << c.name;
    }
    journal::PieceError error;
    // Twenty arrays inside one another are well-formed JSON, yet the answer must be bad_json: the
    // nesting alone is refused.
    EXPECT_FALSE(read(std::string(20, '[') + std::string(20, ']'), error));
    EXPECT_EQ(error.code, "bad_json");
}

TEST(JournalPiece, EveryBoundIsAnswered413) {
    const std::string text = journal::pieceText(samplePiece());
    // Each row lowers one limit to just under what the sample holds and leaves the others roomy:
    // 3766 frames against 3765, 6 events against 5, and 2 answers, 2 saves and 2 unbound names
    // against 1. The last number is the size in bytes, 4 << 20 being 4194304; the last row cuts it
    // to 100.
    struct Case {
        journal::PieceLimits limits;
        const char* reason;
    } cases[] = {
        {{3765, 500'000, 100'000, 10'000, 64, 4 << 20}, "frames: more than 3765"},
        {{648'000, 5, 100'000, 10'000, 64, 4 << 20}, "events: more than 5 events"},
        {{648'000, 500'000, 1, 10'000, 64, 4 << 20}, "answers: more than 1 answers"},
        {{648'000, 500'000, 100'000, 1, 64, 4 << 20}, "saves: more than 1 saves"},
        {{648'000, 500'000, 100'000, 10'000, 1, 4 << 20}, "unbound: more than 1 names"},
        {{648'000, 500'000, 100'000, 10'000, 64, 100}, "piece: larger than 100 bytes"},
    };
    for (const Case& c : cases) {
        journal::PieceError error;
        EXPECT_FALSE(read(text, error, c.limits));
        EXPECT_EQ(error.reason, c.reason);
        // Too large is told apart from malformed: a bound gives 413, a field out of place 400.
        EXPECT_EQ(error.status, 413) << c.reason;
    }
}

}  // namespace
