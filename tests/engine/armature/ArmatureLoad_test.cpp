// Loading .ExportJson data: what a good file yields, and that every kind of bad
// file is refused whole, named in the log, without a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/armature/ArmatureDataCache.h"
#include "engine/armature/ArmatureParser.h"
#include "engine/armature/Pose.h"
#include "engine/core/Context.h"
#include "engine/platform/Log.h"
#include "support/Paths.h"

using namespace engine;
using namespace engine::armature;

namespace {

// Does double duty: the parser takes the folder of this path as the home of relative images, so
// arm.png becomes AnimExport/Export/Tiny/arm.png, and the last test writes a real file at this
// path under a temporary asset root.
const char* kPath = "AnimExport/Export/Tiny/Tiny.ExportJson";

// Two bones (the child listed first), one movement with three keys.
const std::string kTiny = R"({
  "format": "fuwarika-armature", "version": 1, "armature": "Tiny", "note": "ignored",
  "bones": [
    {"name": "arm", "parent": "body", "display": {"image": "arm.png"}, "pivot": [0, 0.5],
     "x": 10, "y": 20, "rotation": 5, "opacity": 200, "z": 2},
    {"name": "body", "display": {"frame": "Body.png"}, "scaleX": 2}
  ],
  "movements": [
    {"name": "wave", "frames": 11, "loop": true, "blendIn": 2,
     "bones": {"arm": [
        {"frame": 10, "x": 30, "rotation": 45, "z": 5},
        {"frame": 0, "x": 10, "rotation": -45, "z": 2},
        {"frame": 8, "opacity": 100},
        {"frame": 4, "x": 20, "rotation": 0, "tween": false}
     ]},
     "events": [{"frame": 3, "name": "se", "bone": "arm"}]}
  ]
})";

// Gathers error-level messages for as long as it lives. The bad-data cases all use one path and
// each expects an error of its own, so log::resetOnce() runs before every capture.
struct LogCapture {
    std::vector<std::string> errors;
    log::Sink previous;
    LogCapture() {
        log::resetOnce();
        // The sink holds this object's address, so a LogCapture must stay where it was built: a
        // copy would leave the sink writing to the first one.
        previous = log::setSink([this](log::Level l, const std::string&, const std::string& m) {
            if (l == log::Level::Error) errors.push_back(m);
        });
    }
    // The old sink goes back before the errors vector is destroyed, so no later message can reach
    // a dead object.
    ~LogCapture() { log::setSink(previous); }
};

// Parses the text directly, without the cache. Because arm is listed before body, every bone index
// checked here differs from the position in the text.
TEST(ArmatureLoad, GoodFileIsResolvedForPlayback) {
    ParseResult r = parseArmature(kTiny, kPath);
    // Has to be an ASSERT, since the next line dereferences the data.
    ASSERT_TRUE(r.data) << r.error;
    const ArmatureData& a = *r.data;
    EXPECT_EQ(a.name, "Tiny");
    // The parent comes first whatever the file's order; the file order is kept for ties.
    ASSERT_EQ(a.bones.size(), 2u);
    EXPECT_EQ(a.bones[0].name, "body");
    // A parent is an index into the sorted bones, not into the file's list: body was listed second
    // but now sits at 0.
    EXPECT_EQ(a.bones[1].parent, 0);
    EXPECT_EQ(a.bones[1].listOrder, 0);
    EXPECT_EQ(a.bones[1].display.kind, DisplayData::Kind::Image);
    // An image name is joined to the folder of the .ExportJson file, while a frame name such as
    // Body.png is kept as written.
    EXPECT_EQ(a.bones[1].display.name, "AnimExport/Export/Tiny/arm.png");
    EXPECT_EQ(a.bones[0].display.kind, DisplayData::Kind::Frame);
    EXPECT_EQ(a.bones[0].display.name, "Body.png");
    EXPECT_FLOAT_EQ(a.bones[1].pivotX, 0);
    EXPECT_FLOAT_EQ(a.bones[0].rest.scaleX, 2);

    const MovementData* wave = a.movement("wave");
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->frameCount, 11);
    EXPECT_TRUE(wave->loop);
    EXPECT_EQ(wave->blendIn, 2);
    // Only keyed bones get a timeline, so two bones with keys on arm alone give one.
    ASSERT_EQ(wave->timelines.size(), 1u);
    const auto& keys = wave->timelines[0].keys;
    // The text lists the keys as 10, 0, 8, 4, and they must come out as 0, 4, 8, 10.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].frame, 0);  // sorted
    EXPECT_EQ(keys[3].frame, 10);
    // A property no key sets is the rest value; one that some key sets has its
    // own track, held outside its keys.
    EXPECT_FLOAT_EQ(keys[0].pose.y, 20);
    // The one opacity key, 100 at frame 8, holds backwards to frame 0 and forwards to frame 10.
    // The rest value of 200 no longer shows anywhere in this movement.
    EXPECT_FLOAT_EQ(keys[0].pose.opacity, 100);
    EXPECT_FLOAT_EQ(keys[3].pose.opacity, 100);
    ASSERT_EQ(wave->events.size(), 1u);
    // The event names its bone as arm, which has been resolved to its sorted index.
    EXPECT_EQ(wave->events[0].bone, 1);
}

// The same Pose is passed for every frame, so evaluatePose has to overwrite whatever the frame
// before left in it.
TEST(ArmatureLoad, KeysAreTweenedLinearlyAndHeldOutsideThem) {
    ParseResult r = parseArmature(kTiny, kPath);
    ASSERT_TRUE(r.data);
    const MovementData& wave = *r.data->movement("wave");
    Pose pose;
    struct Case {
        int frame;
        float x, rotation;
        int z;
    };
    // Between keys a value moves by its share of the distance: at frame 2, x is 10 + 10 * 2/4 =
    // 15. The key at 4 holds only up to the next key of the timeline, so x is still 20 at frame 7
    // and then jumps to 20 + 10 * 4/6, about 26.67, at frame 8, as if it had been sliding from 4
    // to 10 all along.
    const Case cases[] = {
        {0, 10, -45, 2},
        {2, 15, -22.5f, 2},  // halfway between the keys at 0 and 4
        {4, 20, 0, 2},
        {7, 20, 0, 2},  // "tween": false holds the key at 4 until the next key
        // The key at 8 sets only the opacity: x and rotation there come from
        // their own keys at 4 and 10, so their slide is not bent by it.
        {8, 20 + 10 * 4 / 6.0f, 45 * 4 / 6.0f, 2},
        {9, 20 + 10 * 5 / 6.0f, 45 * 5 / 6.0f, 2},
        {10, 30, 45, 5},  // z steps at its key
    };
    for (const Case& c : cases) {
        evaluatePose(*r.data, wave, c.frame, pose);
        // The pose is indexed like the sorted bones, so arm is 1 and body is 0.
        const BonePose& arm = pose[1];
        EXPECT_NEAR(arm.x, c.x, 1e-4) << "frame " << c.frame;
        EXPECT_NEAR(arm.rotation, c.rotation, 1e-4) << "frame " << c.frame;
        EXPECT_EQ(arm.z, c.z) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(arm.y, 20) << "frame " << c.frame;
        // The unkeyed bone stays at rest.
        EXPECT_EQ(pose[0], r.data->bones[0].rest) << "frame " << c.frame;
    }
}

// The point (1, 0) is scaled to (3, 0), turned to (0, -3) and then moved to (100, -3). Moving
// before scaling or turning would carry the 100 along and land somewhere else.
TEST(ArmatureLoad, BoneMatrixRotatesClockwiseAndScalesBeforeMoving) {
    BonePose p;
    p.x = 100;
    p.rotation = 90;
    p.scaleX = 2;
    AffineTransform m = boneLocalTransform(p, 1.5f, 1);
    Vec2 tip = m.apply({1, 0});  // the x axis, scaled by 2 * 1.5, turned clockwise to -y
    EXPECT_NEAR(tip.x, 100, 1e-4);
    EXPECT_NEAR(tip.y, -3, 1e-4);
}

// Swaps the first match only, so a pattern that occurs more than once in kTiny must be long enough
// to hit the intended place.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    // Without this check, an edit to kTiny could quietly turn a bad case back into the good file.
    // It is an EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Builds an armature of n parentless bones, b0 to b(n-1), with nothing wrong but their number. Its
// name is Many, which is why the bad-data test looks up that name too.
std::string manyBones(int n) {
    std::string bones;
    for (int i = 0; i < n; ++i) bones += (i ? "," : "") + std::string("{\"name\":\"b") + std::to_string(i) + "\"}";
    return R"({"format":"fuwarika-armature","version":1,"armature":"Many","bones":[)" + bones + "]}";
}

// Each case spoils one thing in a text that otherwise loads, and gives a word the error must
// contain, so that a refusal for some other reason does not pass.
TEST(ArmatureLoad, BadDataIsRefusedWithPathAndName) {
    struct Case {
        const char* what;
        std::string text;
        const char* mention;
    };
    // Some cases sit right on a limit: 11 frames are numbered 0 to 10, so a key at 11 is the first
    // one past the end. The deep nesting case would exhaust the stack of a parser that recursed
    // once per bracket without a bound.
    const std::vector<Case> cases = {
        {"broken JSON", kTiny.substr(0, kTiny.size() / 2), "not valid JSON"},
        {"not an object", "[1, 2]", "top level"},
        {"foreign format", replaced(kTiny, "fuwarika-armature", "other"), "format"},
        {"missing parent", replaced(kTiny, R"("parent": "body")", R"("parent": "torso")"), "torso"},
        {"parent cycle", replaced(kTiny, R"({"name": "body",)", R"({"name": "body", "parent": "arm",)"), "cycle"},
        {"own parent", replaced(kTiny, R"("parent": "body")", R"("parent": "arm")"), "cycle"},
        {"no frames", replaced(kTiny, R"("frames": 11)", R"("frames": 0)"), "wave"},
        {"frames missing", replaced(kTiny, R"("frames": 11,)", ""), "wave"},
        {"absurd frames", replaced(kTiny, R"("frames": 11)", R"("frames": 99999999999)"), "wave"},
        {"key past the end", replaced(kTiny, R"("frame": 10,)", R"("frame": 11,)"), "arm"},
        {"two keys on a frame", replaced(kTiny, R"("frame": 8,)", R"("frame": 4,)"), "frame 4"},
        {"unknown keyed bone", replaced(kTiny, R"("bones": {"arm")", R"("bones": {"leg")"), "leg"},
        {"duplicate bone", replaced(kTiny, R"({"name": "body",)", R"({"name": "arm", "parent": "",)"), "arm"},
        {"opacity out of range", replaced(kTiny, R"("opacity": 200)", R"("opacity": 300)"), "opacity"},
        {"number of the wrong type", replaced(kTiny, R"("x": 10, "y": 20)", R"("x": "ten", "y": 20)"), "arm"},
        {"huge number", replaced(kTiny, R"("x": 10, "y": 20)", R"("x": 1e300, "y": 20)"), "arm"},
        {"image outside the folder", replaced(kTiny, "arm.png", "../../../etc/passwd"), "folder"},
        {"absolute image", replaced(kTiny, "arm.png", "/etc/passwd"), "relative"},
        {"event past the end", replaced(kTiny, R"("frame": 3, "name": "se")", R"("frame": 30, "name": "se")"), "se"},
        {"event on an unknown bone", replaced(kTiny, R"("bone": "arm")", R"("bone": "tail")"), "tail"},
        {"too many bones", manyBones(257), "too many bones"},
        {"deep nesting", std::string(200000, '['), "not valid JSON"},
    };
    for (const Case& c : cases) {
        // A new log and a new context for each case keep errors and cached armatures from leaking
        // into the next. The log is declared first, so it outlives the context.
        LogCapture logs;
        Context ctx;
        auto& cache = ctx.get<ArmatureDataCache>();
        EXPECT_FALSE(cache.addArmatureFromText(c.text, kPath)) << c.what;
        // Nothing may be stored after a refusal. The lookups come before the error count, so a
        // lookup that logged an error itself would fail the test too.
        EXPECT_FALSE(cache.getArmatureData("Tiny")) << c.what;
        EXPECT_FALSE(cache.getArmatureData("Many")) << c.what;
        // An ASSERT, because the next lines read errors[0].
        ASSERT_EQ(logs.errors.size(), 1u) << c.what;
        EXPECT_NE(logs.errors[0].find(kPath), std::string::npos) << c.what << ": " << logs.errors[0];
        EXPECT_NE(logs.errors[0].find(c.mention), std::string::npos) << c.what << ": " << logs.errors[0];
    }
}

TEST(ArmatureLoad, FilesAreReadByAssetPathOnceAndMissingOnesReported) {
    LogCapture logs;
    Context ctx;
    const std::string root = testsupport::makeTempDir("armature_load");
    ctx.paths().assetRoot = root;
    std::filesystem::create_directories(root + "/AnimExport/Export/Tiny");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // cache reads it.
    std::ofstream(root + "/" + kPath) << kTiny;

    auto& cache = ctx.get<ArmatureDataCache>();
    EXPECT_FALSE(cache.addArmatureFileInfo("AnimExport/Export/None/None.ExportJson"));
    ASSERT_EQ(logs.errors.size(), 1u);
    EXPECT_NE(logs.errors[0].find("AnimExport/Export/None/None.ExportJson"), std::string::npos);

    ASSERT_TRUE(cache.addArmatureFileInfo(kPath)) << cache.lastError();
    auto first = cache.getArmatureData("Tiny");
    ASSERT_TRUE(first);
    EXPECT_TRUE(cache.addArmatureFileInfo(kPath));
    // Compares the handles, not the contents: equal handles mean the second call kept the armature
    // already loaded.
    EXPECT_EQ(cache.getArmatureData("Tiny"), first);  // not parsed again

    // Refused before reading when the file is absurdly large.
    const std::string big = "AnimExport/Export/Big.ExportJson";
    // One byte over the limit. Blanks are not valid JSON either, so the word checked below shows
    // that the size was the reason for the refusal.
    std::ofstream(root + "/" + big) << std::string(ParseLimits::maxTextBytes + 1, ' ');
    EXPECT_FALSE(cache.addArmatureFileInfo(big));
    EXPECT_NE(cache.lastError().find("larger"), std::string::npos);
}

}  // namespace
