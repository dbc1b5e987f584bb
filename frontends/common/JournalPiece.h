// A journal piece as a front end uploads it (server/README.md, "A piece"): one
// session's inputs and the figures the front end claims for each of its saves.
// Its form exists here once, for the front ends that record pieces and the server
// that replays them. Reading is strict and bounded: every field has its type and
// range, nothing is taken on trust or left unread, and a piece past a bound is
// refused before any replay. This file only reads and writes pieces; it never
// replays one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/StoreFormat.h"
#include "game/app/RandomState.h"

namespace journal {

using engine::storage::StoreValues;

// The rules a piece is replayed by: raised whenever a change of the game makes an
// old session play differently, so old pieces wait rather than mismatch.
constexpr int kJournalRules = 1;

struct PieceLimits {
    long frames = 648'000;  // 3 hours of foreground play
    size_t events = 500'000;
    size_t answers = 100'000;
    size_t saves = 10'000;
    size_t unbound = 64;
    size_t bodyBytes = size_t(4) << 20;
};

// Where a chain's next session starts: a seed the server issued, or a state.
struct ChainRandom {
    std::optional<uint32_t> seed;
    RandomState state;  // when !seed
    bool operator==(const ChainRandom&) const = default;
};

struct JournalEvent {
    enum Kind { Down, Move, Up, Cancel, Background, Foreground };
    long frame = 0;  // given after this many frames
    Kind kind = Down;
    int finger = 0;
    float x = 0, y = 0;
    bool operator==(const JournalEvent&) const = default;
};

// One save: what the front end claims, and what a replay found.
struct SaveFigures {
    std::string scene;   // the running scene's layer class at the end of the save's call
    StoreValues values;  // the values the save wrote
    int32_t growth = 0;
    int32_t expPoints = 0;
    std::vector<std::pair<int32_t, std::string>> sent;  // postHighScore calls: score, board
    RandomState random;                                 // at the end of the save's call
    bool operator==(const SaveFigures&) const = default;
};

struct Piece {
    int rules = 0;
    int64_t seq = 0;
    StoreValues startProfile;
    ChainRandom startRandom;
    std::vector<std::string> unbound;
    std::vector<std::pair<std::string, bool>> answers;
    long frames = 0;
    std::vector<JournalEvent> events;
    std::vector<SaveFigures> saves;
};

struct PieceError {
    int status = 400;  // 400 bad_piece / bad_json, 413 too_large
    std::string code;
    std::string reason;
};

// The profile of a new player (the game's defaults).
StoreValues defaultProfile();

// Reads a piece; on failure the error says which field and why.
std::optional<Piece> parsePiece(std::string_view body, const PieceLimits& limits, PieceError& error);

nlohmann::json randomJson(const RandomState& state);
nlohmann::json chainRandomJson(const ChainRandom& random);
std::optional<ChainRandom> chainRandomFromJson(const nlohmann::json& j);
nlohmann::json profileJson(const StoreValues& values);
// The profile's 16 keys read from their JSON form (nullopt: not exactly that).
std::optional<StoreValues> profileFromJson(const nlohmann::json& j);
nlohmann::json figuresJson(const SaveFigures& save);
// Reads one save's figures (the replay workers' answers use the same form).
std::optional<SaveFigures> figuresFromJson(const nlohmann::json& j, std::string& error);
// The piece as JSON again (the replay workers are handed it this way).
nlohmann::json pieceJson(const Piece& piece);
// The piece's text as a front end uploads it: the same form, written compactly
// (each float as the shortest number that reads back to it, the profile in its
// own order), since a piece of a long session must stay under the body's bound.
std::string pieceText(const Piece& piece);

}  // namespace journal
