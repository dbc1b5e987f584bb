/*
 * Turns journal pieces into JSON and back. Reading goes through Reader, whose methods each check
 * one shape and record the first failure, with its path, in a shared PieceError; parsePiece checks
 * the whole text before it parses, then walks the fields in an order where later checks lean on
 * earlier ones. Writing exists twice: the json builders make a tree, while Writer and pieceText
 * append the same form straight to a string. A change to a field must therefore be made in the
 * reader and in both writers, or pieces written here will be refused here.
 */
#include "JournalPiece.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "game/data/ProfileValues.h"

namespace journal {

namespace {

using nlohmann::json;

// Deeper than any piece nests (an event inside the events inside the piece):
// refused before the parser builds anything.
constexpr int kMaxDepth = 8;

// An event's kind as the piece writes it, in the order of JournalEvent::Kind.
constexpr const char* kKinds[] = {"down", "move", "up", "cancel", "background", "foreground"};

// Counts open brackets in one pass without building anything. The deepest form a piece has is five
// levels (piece, saves, save, sent, one score pair), so eight leaves room and the ninth open
// bracket is refused. Unbalanced text is left for the parser to reject.
bool tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside a string are text, not nesting. The escape flag covers exactly one
        // character, so an escaped quote does not end the string, while a quote after an escaped
        // backslash does.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Reading with the path of what is being read, for the error.
struct Reader {
    PieceError& error;

    bool fail(const std::string& path, const std::string& why, int status = 400,
              const std::string& code = "bad_piece") {
        // The first failure wins. An inner check knows the exact path, so a caller may call fail
        // again with a vaguer reason (as event does with "no kind") without overwriting it. The
        // false result lets callers write "return fail(...)".
        if (error.code.empty()) {
            error.status = status;
            error.code = code;
            error.reason = path + ": " + why;
        }
        return false;
    }

    // The path is a prefix that already carries its dot ("start.", or empty at the top level). The
    // pointer leads into the parsed document and is good only while that document lives. Callers
    // look up all their fields first and test for null together.
    const json* field(const json& object, const char* name, const std::string& path) {
        auto it = object.find(name);
        if (it == object.end()) {
            fail(path + name, "missing");
            return nullptr;
        }
        return &*it;
    }

    bool integer(const json& j, const std::string& path, int64_t lo, int64_t hi, int64_t& out) {
        // A number written with a fraction or exponent, such as 3.0, is parsed as a float and
        // refused here, even when its value is whole.
        if (!j.is_number_integer()) return fail(path, "not a whole number");
        // Without this test a huge unsigned value would wrap when read as signed:
        // 18446744073709551615 would become -1 and pass a range that starts at INT32_MIN.
        if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            return fail(path, "out of range");
        const int64_t v = j.get<int64_t>();
        if (v < lo || v > hi) return fail(path, "out of range " + std::to_string(lo) + " to " + std::to_string(hi));
        out = v;
        return true;
    }

    // The limit counts bytes, not characters. The text is stored before it is checked, so after a
    // failure `out` may hold the refused value and must not be used.
    bool text(const json& j, const std::string& path, size_t maxBytes, std::string& out) {
        if (!j.is_string()) return fail(path, "not a text");
        out = j.get<std::string>();
        if (out.empty() || out.size() > maxBytes) return fail(path, "empty or too long");
        // The bytes are taken as unsigned so that those of multi-byte UTF-8 characters, 0x80 and
        // up, stay above 0x20; as signed chars they would be negative and count as control
        // characters.
        for (unsigned char c : out)
            if (c < 0x20 || c == 0x7f) return fail(path, "a control character");
        return true;
    }

    // Checks the container only; the caller checks each item. Too many items gives status 413 and
    // not 400, so a well-formed piece that is too big can be told from a malformed one.
    bool array(const json& j, const std::string& path, size_t maxItems, const char* what) {
        if (!j.is_array()) return fail(path, "not an array");
        if (j.size() > maxItems)
            return fail(path, std::string("more than ") + std::to_string(maxItems) + " " + what, 413, "too_large");
        return true;
    }

    // The table of defaults drives the check: each of its keys must be present, and the type of
    // its default decides whether a boolean or a 32-bit integer is expected. `out` must be empty
    // on entry, since its keys also serve to find strangers below.
    bool profile(const json& j, const std::string& path, StoreValues& out) {
        if (!j.is_object()) return fail(path, "not an object");
        for (const auto& [key, fallback] : defaultProfileValues()) {
            auto it = j.find(key);
            if (it == j.end()) return fail(path + "." + key, "missing");
            if (std::holds_alternative<bool>(fallback)) {
                if (!it->is_boolean()) return fail(path + "." + key, "not true or false");
                out[key] = it->get<bool>();
            } else {
                int64_t v;
                if (!integer(*it, path + "." + key, INT32_MIN, INT32_MAX, v)) return false;
                out[key] = int32_t(v);
            }
        }
        // All the default keys were found above, so a different size can only mean extra keys; the
        // loop looks for one to name in the error.
        if (j.size() != defaultProfileValues().size()) {
            for (const auto& [key, value] : j.items())
                if (!out.count(key)) return fail(path + "." + key, "not a key of the profile");
        }
        return true;
    }

    bool random(const json& j, const std::string& path, RandomState& out) {
        // Two members, and both names found below, together mean that there is no third, unknown
        // one.
        if (!j.is_object() || j.size() != 2) return fail(path, "not {\"rear\", \"r\"}");
        const json* rear = field(j, "rear", path + ".");
        const json* r = field(j, "r", path + ".");
        if (!rear || !r) return false;
        int64_t v;
        // `rear` is an index into the words, so it must stay below their number.
        if (!integer(*rear, path + ".rear", 0, RandomState::kWords - 1, v)) return false;
        out.rear = int(v);
        if (!r->is_array() || r->size() != RandomState::kWords) return fail(path + ".r", "not 31 words");
        for (size_t i = 0; i < RandomState::kWords; ++i) {
            if (!integer((*r)[i], path + ".r[" + std::to_string(i) + "]", 0, UINT32_MAX, v)) return false;
            out.r[i] = uint32_t(v);
        }
        return true;
    }

    bool chainRandom(const json& j, const std::string& path, ChainRandom& out) {
        // The presence of "seed" picks the form. {"seed": 7} is a seed, and a seed beside any
        // other key is refused; anything without it, even a value that is no object, goes to
        // random(), which does its own shape check.
        if (j.is_object() && j.contains("seed")) {
            int64_t v;
            if (j.size() != 1 || !integer(j["seed"], path + ".seed", 0, UINT32_MAX, v))
                return fail(path, "not {\"seed\"}");
            out.seed = uint32_t(v);
            return true;
        }
        return random(j, path, out.state);
    }

    // Fills `out` as it goes and appends to its list of sends, so it needs a fresh SaveFigures and
    // leaves a partly filled one on failure. Callers here drop it then.
    bool save(const json& j, const std::string& path, SaveFigures& out) {
        if (!j.is_object()) return fail(path, "not an object");
        const json* scene = field(j, "scene", path + ".");
        const json* values = field(j, "values", path + ".");
        const json* growth = field(j, "growth", path + ".");
        const json* exp = field(j, "expPoints", path + ".");
        const json* sent = field(j, "sent", path + ".");
        const json* rnd = field(j, "random", path + ".");
        if (!scene || !values || !growth || !exp || !sent || !rnd) return false;
        // Comes after the six lookups, so a missing field is reported by its name and a wrong size
        // here can only mean an extra field.
        if (j.size() != 6) return fail(path, "a field that is not a save's");
        int64_t v;
        if (!text(*scene, path + ".scene", 64, out.scene) || !profile(*values, path + ".values", out.values) ||
            !integer(*growth, path + ".growth", INT32_MIN, INT32_MAX, v))
            return false;
        out.growth = int32_t(v);
        if (!integer(*exp, path + ".expPoints", INT32_MIN, INT32_MAX, v)) return false;
        out.expPoints = int32_t(v);
        if (!array(*sent, path + ".sent", 64, "scores")) return false;
        for (size_t i = 0; i < sent->size(); ++i) {
            const std::string at = path + ".sent[" + std::to_string(i) + "]";
            const json& s = (*sent)[i];
            std::string board;
            if (!s.is_array() || s.size() != 2) return fail(at, "not [score, board]");
            if (!integer(s[0], at + "[0]", INT32_MIN, INT32_MAX, v) || !text(s[1], at + "[1]", 128, board))
                return false;
            // Order and duplicates are kept: the list is compared element by element when two
            // SaveFigures are compared.
            out.sent.emplace_back(int32_t(v), board);
        }
        return random(*rnd, path + ".random", out.random);
    }

    // `after` is the frame of the event before, which makes frames non-decreasing: several events
    // may share one. `frames` is included, so in a piece of 600 frames an event at 600 is accepted
    // and one at 601 is not.
    bool event(const json& j, const std::string& path, long frames, long after, JournalEvent& out) {
        if (!j.is_array() || j.empty()) return fail(path, "not an event");
        int64_t v;
        if (!integer(j[0], path + "[0]", after, frames, v))
            return fail(path + "[0]", "a frame before the event before it or after the piece's end");
        out.frame = long(v);
        std::string kind;
        if (j.size() < 2 || !text(j[1], path + "[1]", 16, kind)) return fail(path, "no kind");
        const auto known = std::find(std::begin(kKinds), std::end(kKinds), kind);
        if (known == std::end(kKinds))
            return fail(path + "[1]", "not down, move, up, cancel, background or foreground");
        // The index in kKinds becomes the enum value, "up" at index 2 giving Up, so the table and
        // JournalEvent::Kind must keep the same order.
        out.kind = JournalEvent::Kind(known - std::begin(kKinds));
        if (out.kind == JournalEvent::Background || out.kind == JournalEvent::Foreground) {
            // The exact length matters in both branches: two items for a trip to the background or
            // back, five for a touch, so no item goes unread.
            if (j.size() != 2) return fail(path, "a trip to the background has no more fields");
            return true;
        }
        if (j.size() != 5) return fail(path, "not [frame, kind, finger, x, y]");
        if (!integer(j[2], path + "[2]", 0, 15, v)) return false;
        out.finger = int(v);
        for (int i = 0; i < 2; ++i) {
            const json& c = j[size_t(3 + i)];
            const std::string at = path + "[" + std::to_string(3 + i) + "]";
            // Whole numbers are accepted as well as fractions, because a coordinate such as 100.0
            // may be written as 100.
            if (!c.is_number()) return fail(at, "not a number");
            const double d = c.get<double>();
            // Far outside the screen is no touch of a player's (and no float overflow).
            if (!std::isfinite(d) || std::fabs(d) > 1e6) return fail(at, "not a point near the screen");
            (i == 0 ? out.x : out.y) = float(d);
        }
        return true;
    }
};

}  // namespace

StoreValues defaultProfile() {
    const ProfileValues& d = defaultProfileValues();
    return StoreValues(d.begin(), d.end());
}

// Every failure returns nullopt with `error` filled in, and nothing of a half-read piece gets out.
// The size and depth checks come first because they need no parsing.
std::optional<Piece> parsePiece(std::string_view body, const PieceLimits& limits, PieceError& error) {
    // Needed because fail() keeps the first error: a code left from an earlier call would hide the
    // one found here.
    error = {};
    Reader r{error};
    if (body.size() > limits.bodyBytes) {
        r.fail("piece", "larger than " + std::to_string(limits.bodyBytes) + " bytes", 413, "too_large");
        return std::nullopt;
    }
    if (tooDeep(body)) {
        r.fail("piece", "nested deeper than a piece is", 400, "bad_json");
        return std::nullopt;
    }
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value, tested
    // next.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) {
        r.fail("piece", "not JSON", 400, "bad_json");
        return std::nullopt;
    }
    if (!j.is_object()) {
        r.fail("piece", "not an object");
        return std::nullopt;
    }
    Piece p;
    int64_t v;
    // The rules number is checked before the other fields, so a piece of other rules gets 409 even
    // when its fields differ from the ones known here.
    const json* rules = r.field(j, "rules", "");
    if (!rules || !r.integer(*rules, "rules", 0, INT32_MAX, v)) return std::nullopt;
    p.rules = int(v);
    if (p.rules != kJournalRules) {
        r.fail("rules", "this server replays pieces of rules " + std::to_string(kJournalRules), 409, "rules");
        return std::nullopt;
    }
    // Must name the same fields as the lookups below: one missing from this list would be refused
    // as unknown before it was ever read.
    static const char* fields[] = {"rules", "seq", "start", "unbound", "answers", "frames", "events", "saves"};
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* f : fields) known = known || key == f;
        if (!known) {
            r.fail(key, "not a field of a piece");
            return std::nullopt;
        }
    }
    const json* seq = r.field(j, "seq", "");
    const json* start = r.field(j, "start", "");
    const json* unbound = r.field(j, "unbound", "");
    const json* answers = r.field(j, "answers", "");
    const json* frames = r.field(j, "frames", "");
    const json* events = r.field(j, "events", "");
    const json* saves = r.field(j, "saves", "");
    if (!seq || !start || !unbound || !answers || !frames || !events || !saves) return std::nullopt;
    // Half the range is the ceiling, so the number can still be counted up by one without
    // overflow.
    if (!r.integer(*seq, "seq", 1, INT64_MAX / 2, p.seq)) return std::nullopt;
    if (!start->is_object() || start->size() != 2) {
        r.fail("start", "not {\"profile\", \"random\"}");
        return std::nullopt;
    }
    const json* profile = r.field(*start, "profile", "start.");
    const json* random = r.field(*start, "random", "start.");
    if (!profile || !random || !r.profile(*profile, "start.profile", p.startProfile) ||
        !r.chainRandom(*random, "start.random", p.startRandom))
        return std::nullopt;

    if (!r.array(*unbound, "unbound", limits.unbound, "names")) return std::nullopt;
    for (size_t i = 0; i < unbound->size(); ++i) {
        std::string name;
        if (!r.text((*unbound)[i], "unbound[" + std::to_string(i) + "]", 64, name)) return std::nullopt;
        p.unbound.push_back(name);
    }
    if (!r.array(*answers, "answers", limits.answers, "answers")) return std::nullopt;
    for (size_t i = 0; i < answers->size(); ++i) {
        const std::string at = "answers[" + std::to_string(i) + "]";
        const json& a = (*answers)[i];
        std::string method;
        if (!a.is_array() || a.size() != 2 || !a[1].is_boolean()) {
            r.fail(at, "not [method, true or false]");
            return std::nullopt;
        }
        if (!r.text(a[0], at + "[0]", 64, method)) return std::nullopt;
        p.answers.emplace_back(method, a[1].get<bool>());
    }
    // Read with the full range first, so that a count over the limit is answered with 413 and not
    // as an ordinary range error. With the default limit, 648000 passes and 648001 does not. Below
    // the limit, which is itself a long, the cast to long loses nothing.
    if (!r.integer(*frames, "frames", 0, INT64_MAX, v)) return std::nullopt;
    if (v > limits.frames) {
        r.fail("frames", "more than " + std::to_string(limits.frames), 413, "too_large");
        return std::nullopt;
    }
    p.frames = long(v);
    if (!r.array(*events, "events", limits.events, "events")) return std::nullopt;
    p.events.reserve(events->size());
    // Carries each event's frame to the next check. Frames 0, 5, 5 pass, and a following 4 is
    // refused. p.frames must be set by now, as it is the upper bound.
    long after = 0;
    for (size_t i = 0; i < events->size(); ++i) {
        JournalEvent e;
        if (!r.event((*events)[i], "events[" + std::to_string(i) + "]", p.frames, after, e)) return std::nullopt;
        after = e.frame;
        p.events.push_back(e);
    }
    if (!r.array(*saves, "saves", limits.saves, "saves")) return std::nullopt;
    if (saves->empty()) {
        r.fail("saves", "a piece without a save changes nothing");
        return std::nullopt;
    }
    for (size_t i = 0; i < saves->size(); ++i) {
        SaveFigures s;
        if (!r.save((*saves)[i], "saves[" + std::to_string(i) + "]", s)) return std::nullopt;
        p.saves.push_back(std::move(s));
    }
    return p;
}

// Uses the same strict check as a piece's profile but drops the reason.
std::optional<StoreValues> profileFromJson(const json& j) {
    PieceError e;
    Reader r{e};
    StoreValues out;
    if (!r.profile(j, "profile", out)) return std::nullopt;
    return out;
}

json randomJson(const RandomState& state) {
    json r = json::array();
    for (uint32_t w : state.r) r.push_back(w);
    return json{{"rear", state.rear}, {"r", r}};
}

json chainRandomJson(const ChainRandom& random) {
    // Tests whether a seed is set, not its value, so a seed of 0 is still written as a seed.
    if (random.seed) return json{{"seed", *random.seed}};
    return randomJson(random.state);
}

std::optional<ChainRandom> chainRandomFromJson(const json& j) {
    PieceError e;
    Reader r{e};
    ChainRandom out;
    if (!r.chainRandom(j, "random", out)) return std::nullopt;
    return out;
}

json profileJson(const StoreValues& values) {
    json j = json::object();
    for (const auto& [key, value] : values) {
        // Whatever is not a boolean must be an int32_t; std::get throws on any other type.
        if (auto* b = std::get_if<bool>(&value)) j[key] = *b;
        else j[key] = std::get<int32_t>(value);
    }
    return j;
}

// Writes exactly the six fields that Reader::save demands, so the result can be read back by
// figuresFromJson.
json figuresJson(const SaveFigures& save) {
    json sent = json::array();
    for (const auto& [score, board] : save.sent) sent.push_back(json::array({score, board}));
    return json{{"scene", save.scene},   {"values", profileJson(save.values)},
                {"growth", save.growth}, {"expPoints", save.expPoints},
                {"sent", sent},          {"random", randomJson(save.random)}};
}

// `error` is written only on failure, with a path that starts at "save", for example "save.growth:
// missing".
std::optional<SaveFigures> figuresFromJson(const json& j, std::string& error) {
    PieceError e;
    Reader r{e};
    SaveFigures s;
    if (!r.save(j, "save", s)) {
        error = e.reason;
        return std::nullopt;
    }
    return s;
}

json pieceJson(const Piece& p) {
    json events = json::array();
    for (const JournalEvent& e : p.events) {
        json ev = json::array({e.frame, kKinds[e.kind]});
        // Trips to the background and back stay two items long, as Reader::event refuses them with
        // more.
        if (e.kind != JournalEvent::Background && e.kind != JournalEvent::Foreground) {
            ev.push_back(e.finger);
            ev.push_back(e.x);
            ev.push_back(e.y);
        }
        events.push_back(ev);
    }
    json answers = json::array();
    for (const auto& [method, value] : p.answers) answers.push_back(json::array({method, value}));
    json saves = json::array();
    for (const SaveFigures& s : p.saves) saves.push_back(figuresJson(s));
    return json{{"rules", p.rules},
                {"seq", p.seq},
                {"start", {{"profile", profileJson(p.startProfile)}, {"random", chainRandomJson(p.startRandom)}}},
                {"unbound", p.unbound},
                {"answers", answers},
                {"frames", p.frames},
                {"events", events},
                {"saves", saves}};
}

namespace {

// Plain text, numbers to the last bit.
class Writer {
public:
    std::string out;

    // Appends without escaping, so it is for fixed syntax and the words of kKinds; other text goes
    // through string().
    void raw(std::string_view s) { out += s; }
    template <class Int>
    void integer(Int v) {
        // The longest 64-bit integer takes 20 characters with its sign, so the buffer always
        // suffices and `ec` needs no test.
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, end);
    }
    // The shortest text that reads back to the same float ("-0" would read as the integer 0).
    void number(float v) {
        if (v == 0 && std::signbit(v)) return raw("-0.0");
        char buf[32];
#if defined(__EMSCRIPTEN__)
        // Emscripten's C++ library has no std::to_chars for floats: the fewest
        // digits that read back to the same float.
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
            if (std::strtof(buf, nullptr) == v) break;
        }
        out += buf;
#else
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, end);
#endif
    }
    void boolean(bool v) { out += v ? "true" : "false"; }
    // The library's dump adds the quotes and escapes; it throws on text that is not valid UTF-8.
    void string(std::string_view s) { out += json(s).dump(); }
    void state(const RandomState& s) {
        raw("{\"rear\":");
        integer(s.rear);
        raw(",\"r\":[");
        for (size_t i = 0; i < s.r.size(); ++i) {
            if (i) raw(",");
            integer(s.r[i]);
        }
        raw("]}");
    }
    void start(const ChainRandom& s) {
        if (!s.seed) return state(s.state);
        raw("{\"seed\":");
        integer(*s.seed);
        raw("}");
    }
    // The profile's keys in the profile's own order, then any other (which a reader refuses).
    void profile(const StoreValues& values) {
        raw("{");
        bool first = true;
        // Writes one key and its value, with a comma before all but the first. Both loops below
        // share `first`, so the commas stay right whichever of them writes something.
        auto one = [&](const std::string& key, const engine::storage::StoreValue& value) {
            if (!first) raw(",");
            first = false;
            string(key);
            raw(":");
            if (const bool* b = std::get_if<bool>(&value)) boolean(*b);
            else integer(std::get<int32_t>(value));
        };
        for (const auto& [key, fallback] : defaultProfileValues())
            if (auto it = values.find(key); it != values.end()) one(key, it->second);
        // The second pass takes just the keys the first could not have written, so no key appears
        // twice.
        for (const auto& [key, value] : values) {
            const std::string& name = key;  // Emscripten's clang 14 captures no structured binding
            if (std::none_of(defaultProfileValues().begin(), defaultProfileValues().end(),
                             [&](const auto& entry) { return entry.first == name; }))
                one(name, value);
        }
        raw("}");
    }
};

}  // namespace

// Appends the text directly, without a json tree. The punctuation is written by hand, so each
// field's literal must open and close what its neighbours expect.
std::string pieceText(const Piece& p) {
    Writer w;
    // Only an estimate to save regrowth: 1000 events and 2 saves reserve 1024 + 32000 + 1600 =
    // 34624 bytes, and the string still grows past that if needed.
    w.out.reserve(1024 + 32 * p.events.size() + 800 * p.saves.size());
    w.raw("{\"rules\":");
    w.integer(p.rules);
    w.raw(",\"seq\":");
    w.integer(p.seq);
    w.raw(",\"start\":{\"profile\":");
    w.profile(p.startProfile);
    w.raw(",\"random\":");
    w.start(p.startRandom);
    w.raw("},\"unbound\":[");
    for (size_t i = 0; i < p.unbound.size(); ++i) {
        if (i) w.raw(",");
        w.string(p.unbound[i]);
    }
    w.raw("],\"answers\":[");
    for (size_t i = 0; i < p.answers.size(); ++i) {
        // The comma goes with the opening bracket of every item but the first, so an empty list
        // comes out as [] and no comma trails.
        w.raw(i ? ",[" : "[");
        w.string(p.answers[i].first);
        w.raw(",");
        w.boolean(p.answers[i].second);
        w.raw("]");
    }
    w.raw("],\"frames\":");
    w.integer(p.frames);
    w.raw(",\"events\":[");
    for (size_t i = 0; i < p.events.size(); ++i) {
        const JournalEvent& e = p.events[i];
        w.raw(i ? ",[" : "[");
        w.integer(e.frame);
        w.raw(",\"");
        w.raw(kKinds[int(e.kind)]);
        w.raw("\"");
        if (e.kind != JournalEvent::Background && e.kind != JournalEvent::Foreground) {
            w.raw(",");
            w.integer(e.finger);
            w.raw(",");
            w.number(e.x);
            w.raw(",");
            w.number(e.y);
        }
        w.raw("]");
    }
    w.raw("],\"saves\":[");
    for (size_t i = 0; i < p.saves.size(); ++i) {
        const SaveFigures& s = p.saves[i];
        w.raw(i ? ",{\"scene\":" : "{\"scene\":");
        w.string(s.scene);
        w.raw(",\"values\":");
        w.profile(s.values);
        w.raw(",\"growth\":");
        w.integer(s.growth);
        w.raw(",\"expPoints\":");
        w.integer(s.expPoints);
        w.raw(",\"sent\":[");
        for (size_t k = 0; k < s.sent.size(); ++k) {
            w.raw(k ? ",[" : "[");
            w.integer(s.sent[k].first);
            w.raw(",");
            w.string(s.sent[k].second);
            w.raw("]");
        }
        w.raw("],\"random\":");
        w.state(s.random);
        w.raw("}");
    }
    w.raw("]}");
    // `out` is a member of a local object, not a local itself, so without the move the whole text
    // would be copied.
    return std::move(w.out);
}

}  // namespace journal
