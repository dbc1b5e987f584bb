/*
 * Turns armature JSON text into checked, fully resolved data, or into one error message that names
 * the file. parseArmature() parses the text and hands the root to readArmature(), which reads the
 * bones, sorts them parents first, and only then reads the movements, because these refer to bones
 * by their sorted index. The small readers take a prefix saying where they are and throw Invalid
 * at the first fault, which parseArmature() catches. Missing keyframe values are filled in here,
 * so a finished key holds a value for every property.
 */
#include "engine/armature/ArmatureParser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/platform/ReadFile.h"

namespace engine::armature {
namespace {

using nlohmann::json;

// Thrown inside the parser only; parseArmature turns it into an error result.
struct Invalid : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Points into the parsed document, so the result is good only while the document lives unchanged.
// A key that holds null gives a pointer to a null value, not nullptr; callers that accept null
// test for it.
const json* member(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

std::string requireString(const json& obj, const char* key, const std::string& where) {
    const json* v = member(obj, key);
    if (!v) throw Invalid(where + "missing \"" + key + "\"");
    if (!v->is_string()) throw Invalid(where + "\"" + key + "\" must be a string");
    return v->get<std::string>();
}

// A missing key gives the fallback, while a key of the wrong type is an error. The range is
// checked on the double, before it is narrowed to float.
float readNumber(const json& obj, const char* key, float fallback, const std::string& where) {
    const json* v = member(obj, key);
    if (!v) return fallback;
    if (!v->is_number()) throw Invalid(where + "\"" + key + "\" must be a number");
    double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > ParseLimits::maxMagnitude)
        throw Invalid(where + "\"" + key + "\" is out of range");
    return static_cast<float>(d);
}

long long readInteger(const json& obj, const char* key, long long fallback, long long lo, long long hi,
                      const std::string& where) {
    const json* v = member(obj, key);
    if (!v) return fallback;
    // A JSON number written as 1.0 counts as floating point and is refused.
    if (!v->is_number_integer()) throw Invalid(where + "\"" + key + "\" must be an integer");
    // An unsigned value above INT64_MAX would turn negative in a plain cast and might slip under
    // the upper bound; clamped, it stays large for the range check.
    long long n = v->is_number_unsigned() ? static_cast<long long>(std::min<uint64_t>(v->get<uint64_t>(), INT64_MAX))
                                          : v->get<long long>();
    if (n < lo || n > hi)
        throw Invalid(where + "\"" + key + "\" must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return n;
}

// base supplies what the object leaves out: the BonePose defaults for a bone's rest pose, the rest
// pose for a keyframe. A key with only "x" therefore starts with the bone's own rotation, scale,
// opacity and z, which fillUnkeyed() may then replace.
BonePose readPose(const json& obj, const BonePose& base, const std::string& where) {
    BonePose p;
    p.x = readNumber(obj, "x", base.x, where);
    p.y = readNumber(obj, "y", base.y, where);
    p.rotation = readNumber(obj, "rotation", base.rotation, where);
    p.scaleX = readNumber(obj, "scaleX", base.scaleX, where);
    p.scaleY = readNumber(obj, "scaleY", base.scaleY, where);
    p.opacity = readNumber(obj, "opacity", base.opacity, where);
    if (p.opacity < 0 || p.opacity > 255) throw Invalid(where + "\"opacity\" must be between 0 and 255");
    p.z = static_cast<int>(readInteger(obj, "z", base.z, -1000000, 1000000, where));
    return p;
}

// Image paths stay inside the armature's folder.
std::string imagePath(const std::string& folder, const std::string& file, const std::string& where) {
    if (!platform::staysInFolder(file))
        throw Invalid(where + "image " + inQuotes(file) + " must be a relative path inside the armature's folder");
    return folder + file;
}

DisplayData readDisplay(const json& bone, const std::string& folder, const std::string& where) {
    DisplayData d;
    const json* v = member(bone, "display");
    if (!v || v->is_null()) return d;
    if (!v->is_object()) throw Invalid(where + "\"display\" must be an object");
    bool hasImage = v->contains("image"), hasFrame = v->contains("frame");
    if (hasImage == hasFrame) throw Invalid(where + "\"display\" needs exactly one of \"image\" or \"frame\"");
    if (hasImage) {
        d.kind = DisplayData::Kind::Image;
        d.name = imagePath(folder, requireString(*v, "image", where), where);
    } else {
        d.kind = DisplayData::Kind::Frame;
        d.name = requireString(*v, "frame", where);
        if (d.name.empty()) throw Invalid(where + "\"frame\" must not be empty");
    }
    return d;
}

void readPivot(const json& bone, BoneData& b, const std::string& where) {
    const json* v = member(bone, "pivot");
    if (!v) return;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
        throw Invalid(where + "\"pivot\" must be [x, y]");
    // Wrapping the two entries as named members lets readNumber() apply its range check and name
    // the failing one in the error.
    json pair = {{"x", (*v)[0]}, {"y", (*v)[1]}};
    b.pivotX = readNumber(pair, "x", 0.5f, where + "pivot ");
    b.pivotY = readNumber(pair, "y", 0.5f, where + "pivot ");
}

// Orders bones so every parent precedes its children; detects cycles.
std::vector<BoneData> sortBones(std::vector<BoneData> bones, const std::vector<std::string>& parents) {
    std::map<std::string, int> byName;
    // Names are unique by now, since readArmature() refuses duplicates; otherwise a later bone
    // would silently take over an earlier one's children.
    for (size_t i = 0; i < bones.size(); ++i) byName[bones[i].name] = static_cast<int>(i);
    std::vector<int> parentOf(bones.size(), -1);
    for (size_t i = 0; i < bones.size(); ++i) {
        if (parents[i].empty()) continue;
        auto it = byName.find(parents[i]);
        if (it == byName.end())
            throw Invalid("bone " + inQuotes(bones[i].name) + ": parent " + inQuotes(parents[i]) + " does not exist");
        parentOf[i] = it->second;
    }
    std::vector<int> order, state(bones.size(), 0);  // 0 new, 1 on the path, 2 placed
    for (size_t start = 0; start < bones.size(); ++start) {
        std::vector<int> path;
        // Climbs from a bone to its root or to the first placed ancestor, then places the path
        // backwards, ancestors first. For hand (0, child of 1), arm (1, child of 2) and body (2),
        // the path 0, 1, 2 gives the order 2, 1, 0. A bone met again in state 1 lies on this same
        // climb, as earlier climbs have left their bones at 2, so it marks a cycle.
        for (int i = static_cast<int>(start); i >= 0 && state[i] != 2; i = parentOf[i]) {
            if (state[i] == 1) throw Invalid("bone " + inQuotes(bones[i].name) + ": its parents form a cycle");
            state[i] = 1;
            path.push_back(i);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            state[*it] = 2;
            order.push_back(*it);
        }
    }
    // Parent links still hold file positions and need translating: in that example newIndex is 2,
    // 1, 0, so hand finds its parent arm at 1 and arm finds body at 0.
    std::vector<int> newIndex(bones.size());
    for (size_t k = 0; k < order.size(); ++k) newIndex[order[k]] = static_cast<int>(k);
    std::vector<BoneData> sorted;
    sorted.reserve(bones.size());
    for (int old : order) {
        BoneData b = std::move(bones[old]);
        b.parent = parentOf[old] < 0 ? -1 : newIndex[parentOf[old]];
        sorted.push_back(std::move(b));
    }
    return sorted;
}

// A property a key leaves out is taken from the keys around it that set it: the
// linear value between them, the nearer one's value outside them, or (when no key
// sets it) the rest value readPose already put there. z steps instead.
void fillUnkeyed(std::vector<std::pair<Keyframe, const json*>>& keys) {
    struct Prop {
        const char* name;
        float BonePose::*member;
    };
    static const Prop props[] = {
        {"x", &BonePose::x},           {"y", &BonePose::y},           {"rotation", &BonePose::rotation},
        {"scaleX", &BonePose::scaleX}, {"scaleY", &BonePose::scaleY}, {"opacity", &BonePose::opacity}};
    const int n = static_cast<int>(keys.size());
    // Shared by the properties and overwritten by each neighbours() call, so one property's pass
    // has to finish before the next call.
    std::vector<int> before(keys.size()), after(keys.size());
    // For each key, the nearest key at or before / at or after it that sets `name`.
    auto neighbours = [&](const char* name) {
        // With four keys where only the first and last set the name, before becomes 0, 0, 0, 3 and
        // after 0, 3, 3, 3; -1 means none on that side. The test looks at the JSON, so values
        // filled in earlier do not count as set.
        for (int i = 0, last = -1; i < n; ++i) {
            if (keys[size_t(i)].second->contains(name)) last = i;
            before[size_t(i)] = last;
        }
        for (int i = n - 1, next = -1; i >= 0; --i) {
            if (keys[size_t(i)].second->contains(name)) next = i;
            after[size_t(i)] = next;
        }
    };
    for (const Prop& p : props) {
        neighbours(p.name);
        for (int i = 0; i < n; ++i) {
            const int lo = before[size_t(i)], hi = after[size_t(i)];
            if (lo == i || (lo < 0 && hi < 0)) continue;
            const Keyframe& a = keys[size_t(lo < 0 ? hi : lo)].first;
            const Keyframe& b = keys[size_t(hi < 0 ? lo : hi)].first;
            float v = a.pose.*p.member;
            if (lo >= 0 && hi >= 0) {
                // Keys at frames 0 and 20 with x 10 and 50 give a key at frame 5 t = 0.25 and x =
                // 20. The divisor is above zero because the keys are sorted and no two share a
                // frame.
                const float t = float(keys[size_t(i)].first.frame - a.frame) / float(b.frame - a.frame);
                v += (b.pose.*p.member - v) * t;
            }
            keys[size_t(i)].first.pose.*p.member = v;
        }
    }
    neighbours("z");
    // z is a whole number, so it takes the earlier setter's value, and the later one's only for
    // keys before the first setter.
    for (int i = 0; i < n; ++i) {
        const int from = before[size_t(i)] >= 0 ? before[size_t(i)] : after[size_t(i)];
        if (from >= 0 && from != i) keys[size_t(i)].first.pose.z = keys[size_t(from)].first.pose.z;
    }
}

// arm must already hold its sorted bones, as timelines and events store the indices that
// arm.boneIndex() returns.
MovementData readMovement(const json& m, const ArmatureData& arm) {
    if (!m.is_object()) throw Invalid("every movement must be an object");
    MovementData mv;
    mv.name = requireString(m, "name", "movement: ");
    if (mv.name.empty()) throw Invalid("movement: \"name\" must not be empty");
    const std::string where = "movement " + inQuotes(mv.name) + ": ";
    if (!m.contains("frames")) throw Invalid(where + "missing \"frames\"");
    mv.frameCount = static_cast<int>(readInteger(m, "frames", 0, 1, ParseLimits::maxFrames, where));
    if (const json* loop = member(m, "loop")) {
        if (!loop->is_boolean()) throw Invalid(where + "\"loop\" must be true or false");
        mv.loop = loop->get<bool>();
    }
    mv.blendIn = static_cast<int>(readInteger(m, "blendIn", 0, 0, ParseLimits::maxFrames, where));

    if (const json* bones = member(m, "bones")) {
        if (!bones->is_object()) throw Invalid(where + "\"bones\" must be an object of bone names");
        for (const auto& [boneName, keys] : bones->items()) {
            const std::string bw = where + "bone " + inQuotes(boneName) + ": ";
            int bi = arm.boneIndex(boneName);
            if (bi < 0) throw Invalid(bw + "no such bone");
            if (!keys.is_array()) throw Invalid(bw + "keyframes must be an array");
            // Each key needs its own frame, so a longer list must contain a duplicate; refusing it
            // here avoids reading it all first.
            if (keys.size() > static_cast<size_t>(mv.frameCount)) throw Invalid(bw + "more keys than frames");
            BoneTimeline tl;
            tl.bone = bi;
            const BonePose& rest = arm.bones[static_cast<size_t>(bi)].rest;
            std::vector<std::pair<Keyframe, const json*>> read;
            for (const json& k : keys) {
                if (!k.is_object()) throw Invalid(bw + "every keyframe must be an object");
                if (!k.contains("frame")) throw Invalid(bw + "a keyframe is missing \"frame\"");
                Keyframe key;
                key.frame = static_cast<int>(readInteger(k, "frame", 0, 0, mv.frameCount - 1, bw + "keyframe "));
                const std::string kw = bw + "frame " + std::to_string(key.frame) + ": ";
                if (const json* t = member(k, "tween")) {
                    if (!t->is_boolean()) throw Invalid(kw + "\"tween\" must be true or false");
                    key.tween = t->get<bool>();
                }
                key.pose = readPose(k, rest, kw);
                // The pointer lets fillUnkeyed() tell which properties the key really set, which
                // the resolved pose no longer shows.
                read.emplace_back(key, &k);
            }
            // Sorting puts equal frames side by side for the duplicate check, and fillUnkeyed()
            // relies on both.
            std::sort(read.begin(), read.end(),
                      [](const auto& a, const auto& b) { return a.first.frame < b.first.frame; });
            for (size_t i = 1; i < read.size(); ++i)
                if (read[i].first.frame == read[i - 1].first.frame)
                    throw Invalid(bw + "two keys at frame " + std::to_string(read[i].first.frame));
            fillUnkeyed(read);
            for (auto& r : read) tl.keys.push_back(r.first);
            if (!tl.keys.empty()) mv.timelines.push_back(std::move(tl));
        }
    }
    if (const json* events = member(m, "events")) {
        if (!events->is_array()) throw Invalid(where + "\"events\" must be an array");
        if (events->size() > ParseLimits::maxEvents) throw Invalid(where + "too many events");
        for (const json& e : *events) {
            if (!e.is_object()) throw Invalid(where + "every event must be an object");
            FrameEvent ev;
            ev.name = requireString(e, "name", where + "event: ");
            if (ev.name.empty()) throw Invalid(where + "an event has an empty name");
            if (!e.contains("frame")) throw Invalid(where + "event " + inQuotes(ev.name) + ": missing \"frame\"");
            ev.frame = static_cast<int>(
                readInteger(e, "frame", 0, 0, mv.frameCount - 1, where + "event " + inQuotes(ev.name) + ": "));
            if (member(e, "bone")) {
                std::string boneName = requireString(e, "bone", where + "event " + inQuotes(ev.name) + ": ");
                ev.bone = arm.boneIndex(boneName);
                if (ev.bone < 0)
                    throw Invalid(where + "event " + inQuotes(ev.name) + ": no such bone " + inQuotes(boneName));
            }
            mv.events.push_back(std::move(ev));
        }
        // Events on one frame keep their file order, and fireEvents() counts on the sorting when
        // it stops at the first later frame.
        std::stable_sort(mv.events.begin(), mv.events.end(),
                         [](const FrameEvent& a, const FrameEvent& b) { return a.frame < b.frame; });
    }
    return mv;
}

std::shared_ptr<ArmatureData> readArmature(const json& root, const std::string& assetPath, std::string& nameOut) {
    if (!root.is_object()) throw Invalid("the top level must be an object");
    if (requireString(root, "format", "") != "fuwarika-armature")
        throw Invalid("\"format\" must be \"fuwarika-armature\"");
    if (!root.contains("version")) throw Invalid("missing \"version\"");
    readInteger(root, "version", 1, 1, 1, "");
    auto arm = std::make_shared<ArmatureData>();
    arm->sourcePath = assetPath;
    arm->name = requireString(root, "armature", "");
    if (arm->name.empty()) throw Invalid("\"armature\" must not be empty");
    // Passed out early so that errors found further down can name the armature.
    nameOut = arm->name;

    // Keeps the trailing slash: anim/hero.ExportJson gives anim/. Without a slash, npos + 1 wraps
    // to 0 and the folder is empty.
    const std::string folder = assetPath.substr(0, assetPath.find_last_of('/') + 1);
    const json* bones = member(root, "bones");
    if (!bones || !bones->is_array() || bones->empty()) throw Invalid("\"bones\" must be a non-empty array");
    if (bones->size() > ParseLimits::maxBones) throw Invalid("too many bones");
    std::vector<BoneData> list;
    std::vector<std::string> parents;
    for (const json& b : *bones) {
        if (!b.is_object()) throw Invalid("every bone must be an object");
        BoneData bd;
        bd.name = requireString(b, "name", "bone: ");
        if (bd.name.empty()) throw Invalid("bone: \"name\" must not be empty");
        const std::string where = "bone " + inQuotes(bd.name) + ": ";
        for (const BoneData& other : list)
            if (other.name == bd.name) throw Invalid(where + "two bones have this name");
        // A missing, null or empty parent ends up as an empty string, which sortBones() reads as a
        // root.
        parents.push_back(member(b, "parent") && !b["parent"].is_null() ? requireString(b, "parent", where) : "");
        bd.display = readDisplay(b, folder, where);
        readPivot(b, bd, where);
        bd.rest = readPose(b, BonePose{}, where);
        // Taken before sorting, as the file position is lost afterwards and Armature::draw() needs
        // it for ties in z.
        bd.listOrder = static_cast<int>(list.size());
        list.push_back(std::move(bd));
    }
    arm->bones = sortBones(std::move(list), parents);

    if (const json* movements = member(root, "movements")) {
        if (!movements->is_array()) throw Invalid("\"movements\" must be an array");
        if (movements->size() > ParseLimits::maxMovements) throw Invalid("too many movements");
        for (const json& m : *movements) {
            MovementData mv = readMovement(m, *arm);
            if (arm->movementIndex(mv.name) >= 0)
                throw Invalid("movement " + inQuotes(mv.name) + ": two movements have this name");
            arm->movements.push_back(std::move(mv));
        }
    }
    return arm;
}

}  // namespace

ParseResult parseArmature(const std::string& text, const std::string& assetPath) {
    ParseResult result;
    std::string name;
    // name is empty until readArmature() has read it, so earlier errors carry only the asset path.
    auto fail = [&](const std::string& what) {
        result.error = assetPath + ": " + (name.empty() ? "" : "armature " + inQuotes(name) + ": ") + what;
        return result;
    };
    // Text handed over in memory gets here without passing readFile() and its limit, so the size
    // is checked before parsing.
    if (text.size() > ParseLimits::maxTextBytes) return fail("file is larger than 4 MiB");
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        return fail(std::string("not valid JSON (") + e.what() + ")");
    }
    try {
        result.data = readArmature(root, assetPath, name);
    } catch (const Invalid& e) {
        result.data.reset();
        return fail(e.what());
    } catch (const std::exception& e) {
        result.data.reset();
        return fail(std::string("unreadable (") + e.what() + ")");
    }
    return result;
}

}  // namespace engine::armature
