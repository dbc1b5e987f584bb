/*
 * Turns session pieces, random states and profiles into JSON text and back. Writing goes through
 * Writer, which appends straight to one string in a fixed field order and checks nothing. Reading
 * parses the text into a JSON tree and walks it with small functions that each check one shape and
 * throw Bad with the path of the offending value. The decode functions catch Bad and hand it back
 * as an error string, so a caller gets either a complete value or a reason. The writing and
 * reading halves must be changed together, because the reader refuses unknown fields as well as
 * missing ones.
 */
#include "Piece.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/data/GameData.h"
#include "game/data/ProfileValues.h"

namespace online {

namespace {

using Json = nlohmann::json;
using engine::storage::StoreValue;
using engine::storage::StoreValues;

// Indexed by EventKind in both directions, so the order must match that enum, with the touch kinds
// first.
constexpr const char* kKinds[] = {"down", "move", "up", "cancel", "background", "foreground"};
constexpr size_t kMaxName = 64;  // a scene, a board, a host method
constexpr int kMaxFinger = 15;   // the game's touch numbers

// ---- writing: plain text, numbers to the last bit ----

class Writer {
public:
    std::string out;

    void raw(std::string_view s) { out += s; }
    template <class Int>
    void integer(Int v) {
        // The longest 64-bit integer takes 20 characters with its sign, so to_chars cannot run out
        // of room and ec needs no test.
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, end);
    }
    // The shortest text that reads back to the same float ("-0" would read as the integer 0).
    void number(float v) {
        if (v == 0 && std::signbit(v)) return raw("-0.0");
        // A whole value such as 3.0f comes out as "3", which coordinate() accepts because it takes
        // integers as well as fractions. The value must be finite, as JSON has no form for
        // infinity or NaN.
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, end);
    }
    void boolean(bool v) { out += v ? "true" : "false"; }
    void string(std::string_view s) {
        out += '"';
        // Read as unsigned so that bytes of 0x80 and up are not negative, which would send them
        // into the control character branch; they are copied through unchanged.
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
        out += '"';
    }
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
    void start(const RandomStart& s) {
        // A seed takes precedence over the state, and only one of the two is written. The reader
        // tells them apart by the presence of "seed".
        if (!s.seed) return state(s.state);
        raw("{\"seed\":");
        integer(*s.seed);
        raw("}");
    }
    // The profile's keys in the profile's own order.
    void profile(const StoreValues& values) {
        raw("{");
        bool first = true;
        auto one = [&](const std::string& key, const StoreValue& value) {
            if (!first) raw(",");
            first = false;
            string(key);
            raw(":");
            if (const bool* b = std::get_if<bool>(&value)) boolean(*b);
            else integer(std::get<int32_t>(value));
        };
        // Walking the defaults rather than the map fixes the key order; a key that values lacks is
        // left out.
        for (const auto& [key, fallback] : defaultProfileValues()) {
            auto it = values.find(key);
            if (it != values.end()) one(key, it->second);
        }
        // The second pass adds keys the defaults do not list, so nothing in values is silently
        // dropped.
        for (const auto& [key, value] : values) {
            bool known = false;
            for (const auto& entry : defaultProfileValues()) known = known || entry.first == key;
            if (!known) one(key, value);
        }
        raw("}");
    }
};

// ---- reading: every field checked, its path in the error ----

struct Bad {
    // Thrown by the reading functions and turned into text such as "events[3][0]: out of range" by
    // whoever catches it. An empty path stands for the document itself.
    std::string path, what;
    // Tells input that is over a limit from input that is malformed; decodePiece() passes it on to
    // its caller.
    bool tooLarge = false;
};

std::string at(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }
// An empty parent adds no dot: dot("", "rules") gives "rules", dot("start", "profile") gives
// "start.profile".
std::string dot(const std::string& path, const char* name) { return path.empty() ? name : path + "." + name; }

// Demands exactly the listed keys. Callers rely on this when they then use operator[] on a const
// object, which does not check for a missing key.
void object(const Json& j, const std::string& path, std::initializer_list<const char*> keys) {
    if (!j.is_object()) throw Bad{path, "not an object"};
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) throw Bad{dot(path, key.c_str()), "not a field of it"};
    }
    for (const char* k : keys)
        if (!j.contains(k)) throw Bad{dot(path, k), "missing"};
}

// Returns its argument so a caller can check and bind in one line. The bound is inclusive, and
// passing it is the case marked as too large.
const Json& array(const Json& j, const std::string& path, size_t bound) {
    if (!j.is_array()) throw Bad{path, "not an array"};
    if (j.size() > bound) throw Bad{path, "more than " + std::to_string(bound) + " entries", true};
    return j;
}

int64_t integer(const Json& j, const std::string& path, int64_t low, int64_t high) {
    int64_t v = 0;
    // The parser stores non-negative integers as unsigned, so this is the usual branch. Without
    // the test, 9223372036854775808 would wrap to a negative number and could then pass a low
    // bound.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int64_t>::max())) throw Bad{path, "out of range"};
        v = int64_t(u);
    } else if (j.is_number_integer()) {
        v = j.get<int64_t>();
    } else {
        // A number written with a fraction ends here too, even 1.0.
        throw Bad{path, "not an integer"};
    }
    if (v < low || v > high) throw Bad{path, "out of range"};
    return v;
}

float coordinate(const Json& j, const std::string& path) {
    if (!j.is_number()) throw Bad{path, "not a number"};
    const double d = j.get<double>();
    // Checked while still a double, because converting a value beyond the float range, such as
    // 1e300, is undefined.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) throw Bad{path, "out of range"};
    return float(d);
}

std::string name(const Json& j, const std::string& path) {
    if (!j.is_string()) throw Bad{path, "not a string"};
    const std::string s = j.get<std::string>();
    if (s.empty() || s.size() > kMaxName) throw Bad{path, "not 1 to 64 bytes"};
    // Leaves the printable ASCII characters from 0x21 to 0x7e, so spaces, control characters and
    // all non-ASCII bytes are refused.
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f) throw Bad{path, "not a plain name"};
    return s;
}

bool boolean(const Json& j, const std::string& path) {
    if (!j.is_boolean()) throw Bad{path, "not true or false"};
    return j.get<bool>();
}

RandomState state(const Json& j, const std::string& path) {
    object(j, path, {"rear", "r"});
    RandomState s;
    // rear has to be an index into the words, hence the upper bound of kWords - 1.
    s.rear = int(integer(j["rear"], dot(path, "rear"), 0, RandomState::kWords - 1));
    const Json& r = j["r"];
    // The exact length is settled before the loop, which writes to s.r by the same index.
    if (!r.is_array() || r.size() != size_t(RandomState::kWords)) throw Bad{dot(path, "r"), "not 31 words"};
    for (size_t i = 0; i < r.size(); ++i) s.r[i] = uint32_t(integer(r[i], at(dot(path, "r"), i), 0, UINT32_MAX));
    return s;
}

RandomStart start(const Json& j, const std::string& path) {
    RandomStart s;
    if (j.is_object() && j.contains("seed")) {
        // Once "seed" is present it must stand alone: a state's "r" beside it is reported as not a
        // field.
        object(j, path, {"seed"});
        s.seed = uint32_t(integer(j["seed"], dot(path, "seed"), 0, UINT32_MAX));
    } else {
        // Everything else goes to state(), which also reports the error when j is not an object.
        s.state = state(j, path);
    }
    return s;
}

// The defaults decide both which keys must be there and the type of each, so a flag given as 1 is
// refused just as a number given as true is.
StoreValues profile(const Json& j, const std::string& path) {
    if (!j.is_object()) throw Bad{path, "not an object"};
    StoreValues values;
    for (const auto& [key, fallback] : defaultProfileValues()) {
        if (!j.contains(key)) throw Bad{dot(path, key.c_str()), "missing"};
        const Json& v = j[key];
        const std::string p = dot(path, key.c_str());
        if (std::holds_alternative<bool>(fallback)) values[key] = boolean(v, p);
        else values[key] = int32_t(integer(v, p, INT32_MIN, INT32_MAX));
    }
    // Every default key was found above, so a different size can only mean extra keys, and the
    // loop is there to name one of them.
    if (j.size() != values.size())
        for (const auto& [key, value] : j.items())
            if (!values.count(key)) throw Bad{dot(path, key.c_str()), "not a key of the profile"};
    return values;
}

// after is the frame of the preceding event, or 0 for the first. Equal frames are allowed:
// following an event at frame 10, another at 10 passes and one at 9 does not.
Event event(const Json& j, const std::string& path, int64_t after, int64_t frames) {
    if (!j.is_array() || j.size() < 2) throw Bad{path, "not an event"};
    Event e;
    e.frame = integer(j[0], at(path, 0), 0, frames);
    if (e.frame < after) throw Bad{at(path, 0), "before the event ahead of it"};
    if (!j[1].is_string()) throw Bad{at(path, 1), "not a kind of event"};
    const std::string kind = j[1].get<std::string>();
    // The 6 here and below is the number of entries in kKinds and has to grow with it.
    int k = 0;
    while (k < 6 && kind != kKinds[k]) ++k;
    if (k == 6) throw Bad{at(path, 1), "not a kind of event"};
    e.kind = EventKind(k);
    // Relies on Cancel being the last touch kind in the enum; encodePiece() makes the same
    // comparison when it decides whether to write the finger and position.
    const bool touch = e.kind <= EventKind::Cancel;
    if (j.size() != (touch ? 5u : 2u)) throw Bad{path, touch ? "a touch is [F, kind, finger, x, y]" : "not [F, kind]"};
    if (touch) {
        e.finger = int(integer(j[2], at(path, 2), 0, kMaxFinger));
        e.x = coordinate(j[3], at(path, 3));
        e.y = coordinate(j[4], at(path, 4));
    }
    return e;
}

Save save(const Json& j, const std::string& path) {
    object(j, path, {"scene", "values", "growth", "expPoints", "sent", "random"});
    Save s;
    s.scene = name(j["scene"], dot(path, "scene"));
    s.values = profile(j["values"], dot(path, "values"));
    s.growth = int32_t(integer(j["growth"], dot(path, "growth"), INT32_MIN, INT32_MAX));
    s.expPoints = int32_t(integer(j["expPoints"], dot(path, "expPoints"), INT32_MIN, INT32_MAX));
    // Two boards a result, one result a save: a long list is no save of the game's.
    const Json& sent = array(j["sent"], dot(path, "sent"), 64);
    // Each entry is a pair by position, score first and board second, as encodePiece() writes it.
    for (size_t i = 0; i < sent.size(); ++i) {
        const std::string p = at(dot(path, "sent"), i);
        if (!sent[i].is_array() || sent[i].size() != 2) throw Bad{p, "not [score, board]"};
        s.sent.push_back({int32_t(integer(sent[i][0], at(p, 0), INT32_MIN, INT32_MAX)), name(sent[i][1], at(p, 1))});
    }
    s.random = state(j["random"], dot(path, "random"));
    return s;
}

// Reads the fields in a set order, and the first fault found ends the reading. Only the list
// lengths and the frame count depend on limits; the other ranges are fixed.
Piece piece(const Json& j, const PieceLimits& limits) {
    object(j, "", {"rules", "seq", "start", "unbound", "answers", "frames", "events", "saves"});
    Piece p;
    p.rules = int(integer(j["rules"], "rules", 0, INT32_MAX));
    p.seq = integer(j["seq"], "seq", 1, std::numeric_limits<int64_t>::max());
    object(j["start"], "start", {"profile", "random"});
    p.startProfile = profile(j["start"]["profile"], "start.profile");
    p.startRandom = start(j["start"]["random"], "start.random");
    const Json& unbound = array(j["unbound"], "unbound", limits.unbound);
    for (size_t i = 0; i < unbound.size(); ++i) p.unbound.insert(name(unbound[i], at("unbound", i)));
    const Json& answers = array(j["answers"], "answers", limits.answers);
    for (size_t i = 0; i < answers.size(); ++i) {
        const std::string path = at("answers", i);
        if (!answers[i].is_array() || answers[i].size() != 2) throw Bad{path, "not [method, answer]"};
        p.answers.push_back({name(answers[i][0], at(path, 0)), boolean(answers[i][1], at(path, 1))});
    }
    // Has to be read before the events, whose frames are checked against it.
    p.frames = integer(j["frames"], "frames", 0, std::numeric_limits<int64_t>::max());
    // Kept apart from the range check above so that a long but well-formed session is reported as
    // too large and not merely out of range.
    if (p.frames > limits.frames) throw Bad{"frames", "more than " + std::to_string(limits.frames), true};
    const Json& events = array(j["events"], "events", limits.events);
    p.events.reserve(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        p.events.push_back(event(events[i], at("events", i), p.events.empty() ? 0 : p.events.back().frame, p.frames));
    const Json& saves = array(j["saves"], "saves", limits.saves);
    // The last save is where the following piece starts, so a piece without one would lead
    // nowhere.
    if (saves.empty()) throw Bad{"saves", "a piece has at least one save"};
    for (size_t i = 0; i < saves.size(); ++i) p.saves.push_back(save(saves[i], at("saves", i)));
    return p;
}

// Shared by the decoders that need no size limits: it parses, runs read, and turns a Bad into why.
// On success why is left untouched.
template <class T, class Read>
std::optional<T> readText(std::string_view text, std::string& why, Read read) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    try {
        return read(j);
    } catch (const Bad& bad) {
        why = (bad.path.empty() ? "" : bad.path + ": ") + bad.what;
        return std::nullopt;
    }
}

}  // namespace

// Writes p as given, without checks, so a piece that breaks the reader's rules still produces text
// that decodePiece() will refuse.
std::string encodePiece(const Piece& p) {
    Writer w;
    // A guess that saves regrowing the string, not a limit: 100 events and 2 saves reserve 1024 +
    // 3200 + 1600 = 5824 bytes.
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
    bool first = true;
    for (const std::string& u : p.unbound) {
        if (!first) w.raw(",");
        first = false;
        w.string(u);
    }
    w.raw("],\"answers\":[");
    for (size_t i = 0; i < p.answers.size(); ++i) {
        w.raw(i ? ",[" : "[");
        w.string(p.answers[i].method);
        w.raw(",");
        w.boolean(p.answers[i].value);
        w.raw("]");
    }
    w.raw("],\"frames\":");
    w.integer(p.frames);
    w.raw(",\"events\":[");
    for (size_t i = 0; i < p.events.size(); ++i) {
        const Event& e = p.events[i];
        w.raw(i ? ",[" : "[");
        w.integer(e.frame);
        w.raw(",\"");
        // The names are plain words, so they go in without the escaping that string() does.
        w.raw(kKinds[int(e.kind)]);
        w.raw("\"");
        // Background and foreground events end after the kind, giving the two-element form that
        // event() expects.
        if (e.kind <= EventKind::Cancel) {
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
        const Save& s = p.saves[i];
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
            w.integer(s.sent[k].score);
            w.raw(",");
            w.string(s.sent[k].board);
            w.raw("]");
        }
        w.raw("],\"random\":");
        w.state(s.random);
        w.raw("}");
    }
    w.raw("]}");
    // The move is needed because out is a member of w; returning it plainly would copy the whole
    // text.
    return std::move(w.out);
}

// Does the same steps as readText() but keeps the tooLarge mark, which readText() has no place
// for. After a failure error is set and piece stays as it was made.
PieceReading decodePiece(std::string_view text, const PieceLimits& limits) {
    PieceReading r;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        r.error = "not JSON";
        return r;
    }
    try {
        r.piece = piece(j, limits);
    } catch (const Bad& bad) {
        r.error = (bad.path.empty() ? "" : bad.path + ": ") + bad.what;
        r.tooLarge = bad.tooLarge;
    }
    return r;
}

std::string encodeRandomState(const RandomState& s) {
    Writer w;
    w.state(s);
    return std::move(w.out);
}

std::string encodeRandomStart(const RandomStart& s) {
    Writer w;
    w.start(s);
    return std::move(w.out);
}

std::optional<RandomState> decodeRandomState(std::string_view text, std::string& why) {
    // The empty path makes errors start at the field itself, as in "rear: missing".
    return readText<RandomState>(text, why, [](const Json& j) { return state(j, ""); });
}

std::optional<RandomStart> decodeRandomStart(std::string_view text, std::string& why) {
    // Accepts both forms that encodeRandomStart() can produce, a lone seed or a full state.
    return readText<RandomStart>(text, why, [](const Json& j) { return start(j, ""); });
}

std::string encodeProfile(const StoreValues& values) {
    Writer w;
    w.profile(values);
    return std::move(w.out);
}

// Stricter than encodeProfile(), which writes whatever keys it is given: here each default key
// must be present and no other.
std::optional<StoreValues> decodeProfile(std::string_view text, std::string& why) {
    return readText<StoreValues>(text, why, [](const Json& j) { return profile(j, ""); });
}

}  // namespace online
