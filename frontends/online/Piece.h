// One piece of a profile's journal: a session of the game as the online service
// replays it (server/README.md, "The journal"): where it started (the profile and
// the random generator), what the host answered, every touch and trip to the
// background at its frame, and the figures of each save it made. Its JSON form is
// written and read here once, for the front ends that record pieces and for the
// server that replays them. Reading is strict: a field out of place is an error
// that names its path (events[12][3]: not a number), and every bound is checked.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/StoreFormat.h"
#include "game/app/RandomState.h"

namespace online {

// The game's rules version: a piece of another one is not the server's to replay.
inline constexpr int kJournalRules = 1;

// The server's bounds on one piece.
struct PieceLimits {
    int64_t frames = 648'000;  // 3 hours of foreground play
    size_t events = 500'000;
    size_t answers = 100'000;
    size_t saves = 10'000;
    size_t unbound = 64;
};

// What the session's draws start from: the seed the server issued (the first
// piece of a profile), else the state the piece before ended in.
struct RandomStart {
    std::optional<uint32_t> seed;
    RandomState state;  // when there is no seed
    bool operator==(const RandomStart&) const = default;
};

enum class EventKind { Down, Move, Up, Cancel, Background, Foreground };

// Given to the game after `frame` frames and before the next one.
struct Event {
    int64_t frame = 0;
    EventKind kind = EventKind::Down;
    int finger = 0;      // touches only, the game's touch number
    float x = 0, y = 0;  // touches only, design points
    bool operator==(const Event&) const = default;
};

struct Answer {
    std::string method;
    bool value = false;
    bool operator==(const Answer&) const = default;
};

// A postHighScore call: the score and the board's key.
struct Sent {
    int32_t score = 0;
    std::string board;
    bool operator==(const Sent&) const = default;
};

// The figures of one save, as the session claims them.
struct Save {
    std::string scene;                    // the running scene's layer class
    engine::storage::StoreValues values;  // the profile's 16 keys as written
    int32_t growth = 0, expPoints = 0;    // the play status then
    std::vector<Sent> sent;               // since the end of the previous save's call
    RandomState random;                   // at the end of this save's call
    bool operator==(const Save&) const = default;
};

struct Piece {
    int rules = kJournalRules;
    int64_t seq = 0;  // from 1
    engine::storage::StoreValues startProfile;
    RandomStart startRandom;
    std::set<std::string> unbound;  // host methods that could not be bound
    std::vector<Answer> answers;    // every bool answer, in the order asked
    int64_t frames = 0;             // the replay stops after these
    std::vector<Event> events;
    std::vector<Save> saves;
    bool operator==(const Piece&) const = default;
};

// The piece's JSON text (numbers that read back to the same int and float).
std::string encodePiece(const Piece& piece);

struct PieceReading {
    std::optional<Piece> piece;
    std::string error;      // the path of the first bad field and what is wrong with it
    bool tooLarge = false;  // the error is a bound passed
};
PieceReading decodePiece(std::string_view text, const PieceLimits& limits = {});

// The state's JSON form, {"rear": R, "r": [31 words]}, and the start's ({"seed": S} or a state).
std::string encodeRandomState(const RandomState& state);
std::string encodeRandomStart(const RandomStart& start);
// Parsed from a JSON text; nullopt (and why) when it is not exactly that form.
std::optional<RandomState> decodeRandomState(std::string_view text, std::string& why);
std::optional<RandomStart> decodeRandomStart(std::string_view text, std::string& why);

// The profile's 16 keys as a JSON object, and back (only a whole profile).
std::string encodeProfile(const engine::storage::StoreValues& values);
std::optional<engine::storage::StoreValues> decodeProfile(std::string_view text, std::string& why);

}  // namespace online
