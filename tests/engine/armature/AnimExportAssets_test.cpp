// The committed skeletal animations under resources/AnimExport/Export/ against
// what the game's scenes ask of them: names, bones, movements, loop flags, the
// "se" event, the slide poses, and every bone image loading without an error.
#include <gtest/gtest.h>

#include <set>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/armature/Pose.h"
#include "engine/core/HeadlessDriver.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::armature;

namespace {

// Reads the real resources, but writes to a temporary directory so that a test leaves nothing
// among the committed files.
class AnimExportAssets : public ::testing::Test {
protected:
    AnimExportAssets() : driver_(options()) {}
    // Static because the constructor calls it to build `driver_`, before any member exists.
    static HeadlessDriver::Options options() {
        HeadlessDriver::Options o;
        o.assetRoot = testsupport::resourcesDir();
        o.writableDir = testsupport::makeTempDir("animexport");
        return o;
    }
    // Loads "AnimExport/Export/<name>/<name>.ExportJson" and makes the node.
    RefPtr<Armature> load(const std::string& name) {
        // The file has to be in the cache before `Armature::create` looks it up by name. The check
        // is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
        // value; callers assert on the returned pointer instead.
        auto& cache = driver_.context().get<ArmatureDataCache>();
        EXPECT_TRUE(cache.addArmatureFileInfo("AnimExport/Export/" + name + "/" + name + ".ExportJson"))
            << cache.lastError();
        return Armature::create(name);
    }
    HeadlessDriver driver_;
};

// What the scenes need from one armature. An empty `bones` list means that no bone is required by
// name, not that the armature has none.
struct Expected {
    const char* armature;
    std::vector<std::pair<const char*, bool>> movements;  // name, loops
    std::vector<const char*> bones;
};

TEST_F(AnimExportAssets, EveryArmatureHasWhatTheScenesUse) {
    const std::vector<Expected> table = {
        {"MomoAnim",
         {{"start", false},
          {"puru00", false},
          {"puru01", false},
          {"puru10", false},
          {"puru11", false},
          {"puruHSlide", false},
          {"puruVSlide", false},
          {"hiku00", false},
          {"hiku01", false}},
         {"momoBase", "waterTop00", "waterTop01", "waterTop02", "waterTop03", "waterTop04", "waterBot00", "waterBot01",
          "waterBot02"}},
        {"ReadyGo", {{"Ready", false}}, {}},
        {"Guide", {{"Tap", true}, {"Slide", true}}, {}},
        {"End", {{"End", false}}, {}},
        {"CurtainAnim", {{"Open", false}, {"Close", false}}, {}},
    };
    // Made before the first load so that it catches errors reported while any of the armatures
    // loads.
    testsupport::ErrorLog log;
    for (const Expected& e : table) {
        SCOPED_TRACE(e.armature);
        RefPtr<Armature> a = load(e.armature);
        ASSERT_TRUE(a);
        for (const auto& [name, loops] : e.movements) {
            const MovementData* mv = a->getArmatureData().movement(name);
            ASSERT_TRUE(mv) << name;
            EXPECT_EQ(mv->loop, loops) << name;
        }
        for (const char* bone : e.bones) EXPECT_TRUE(a->getBone(bone)) << bone;
        for (const auto& bone : a->getBones()) {
            // A bone may have no display in its data, and then there is no image to ask for. The
            // bone's index is its place in the data's `bones`.
            if (a->getArmatureData().bones[size_t(bone->getIndex())].display.kind != DisplayData::Kind::None) {
                EXPECT_TRUE(bone->getDisplay()) << bone->getName();
            }
        }
    }
    // `front()` is evaluated only when the check fails, and then the list has at least one entry.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(AnimExportAssets, ReadyCompletesAndCallsTheGoOnceBeforeItsEnd) {
    RefPtr<Armature> ready = load("ReadyGo");
    ASSERT_TRUE(ready);
    std::vector<int> se;
    // Set before `play` so that no event can fire unheard.
    ready->getAnimation()->setFrameEventCallFunc([&](Bone*, const std::string& name, int frame, int) {
        if (name == "se") se.push_back(frame);
    });
    ready->getAnimation()->play("Ready");
    const int frames = ready->getAnimation()->getMovementFrameCount("Ready");
    // The 30 extra steps hold the movement on its last frame, where a second "se" would show up in
    // the count below.
    for (int i = 0; i < frames + 30; ++i) ready->getAnimation()->step();
    EXPECT_TRUE(ready->getAnimation()->isComplete());
    ASSERT_EQ(se.size(), 1u);
    EXPECT_GT(se[0], 0);
    // Strictly between the first and last frame, so the call comes while the movement is still
    // playing.
    EXPECT_LT(se[0], frames - 1);
}

// Poses are evaluated straight from the data, with no playback, so each compared frame is exact.
TEST_F(AnimExportAssets, PeachSlidesAreRestInTheMiddleAndEveryMovementEndsAtRest) {
    RefPtr<Armature> momo = load("MomoAnim");
    ASSERT_TRUE(momo);
    const ArmatureData& data = momo->getArmatureData();
    const int h = data.movement("puruHSlide")->frameCount, v = data.movement("puruVSlide")->frameCount;
    EXPECT_EQ(h, v);
    EXPECT_EQ(h % 2, 1) << "an odd count puts rest on a whole frame";
    Pose rest, pose;
    restPose(data, rest);
    const int base = data.boneIndex("momoBase");
    for (const char* slide : {"puruHSlide", "puruVSlide"}) {
        const MovementData& mv = *data.movement(slide);
        // Integer division finds the middle frame of an odd count: with 21 frames, 0 to 20, it
        // gives 10, with ten frames on either side.
        evaluatePose(data, mv, mv.frameCount / 2, pose);
        EXPECT_EQ(pose[size_t(base)], rest[size_t(base)]) << slide;
        // The two ends lean opposite ways from rest.
        Pose first, last;
        evaluatePose(data, mv, 0, first);
        evaluatePose(data, mv, mv.frameCount - 1, last);
        EXPECT_NE(first[size_t(base)], rest[size_t(base)]) << slide;
        EXPECT_NE(first[size_t(base)], last[size_t(base)]) << slide;
    }
    // The game holds a movement's last frame, so each must come back to rest.
    for (const MovementData& mv : data.movements) {
        // The slides end leaning to one side, as checked above, so the rule about ending at rest
        // can't apply to them.
        if (mv.name == "puruHSlide" || mv.name == "puruVSlide") continue;
        // Every bone is compared, not only the base, since any bone left off its rest pose would
        // stay visibly displaced while the last frame is held.
        evaluatePose(data, mv, mv.frameCount - 1, pose);
        for (size_t i = 0; i < pose.size(); ++i)
            EXPECT_EQ(pose[i], rest[i]) << mv.name << " bone " << data.bones[i].name;
    }
}

}  // namespace
