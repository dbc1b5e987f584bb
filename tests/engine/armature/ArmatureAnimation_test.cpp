// Playback by game frames: frame 0 on the first step, go-to-and-pause, completion,
// frame events once per pass, crossfades, and unknown names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureParser.h"
#include "engine/platform/Log.h"

using namespace engine;
using namespace engine::armature;

namespace {

// One bone whose x runs 0..40 over "walk" (5 frames), and "jump" which puts y at 100.
const char* kRig = R"({
  "format": "fuwarika-armature", "version": 1, "armature": "Rig",
  "bones": [{"name": "b"}],
  "movements": [
    {"name": "walk", "frames": 5, "loop": false,
     "bones": {"b": [{"frame": 0, "x": 0}, {"frame": 4, "x": 40}]},
     "events": [{"frame": 2, "name": "step"}, {"frame": 0, "name": "begin"}]},
    {"name": "walkLoop", "frames": 5, "loop": true,
     "bones": {"b": [{"frame": 0, "x": 0}, {"frame": 4, "x": 40}]},
     "events": [{"frame": 2, "name": "step"}]},
    {"name": "jump", "frames": 3, "blendIn": 4,
     "bones": {"b": [{"frame": 0, "y": 100}]}}
  ]
})";

// Drives an `ArmatureAnimation` directly, without a node, scene or driver, so one call to `step`
// is one game frame. The names of fired events gather in `events` across a whole test, and tests
// clear it between their parts.
class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        ParseResult r = parseArmature(kRig, "AnimExport/Export/Rig/Rig.ExportJson");
        // Stops the test here on a parse error, with the parser's message, before the data is
        // used.
        ASSERT_TRUE(r.data) << r.error;
        anim = std::make_unique<ArmatureAnimation>(r.data);
        anim->setFrameEventCallFunc([this](Bone*, const std::string& name, int, int) { events.push_back(name); });
    }
    // The rig has a single bone, so its pose is at index 0.
    float x() const { return anim->pose()[0].x; }
    float y() const { return anim->pose()[0].y; }
    void steps(int n) {
        for (int i = 0; i < n; ++i) anim->step();
    }

    std::unique_ptr<ArmatureAnimation> anim;
    std::vector<std::string> events;
};

// x climbs 40 over 4 frame gaps, 10 per step. The first step shows frame 0 rather than frame 1, so
// the last frame arrives on step 5 and is held on steps 6 and 7.
TEST_F(Playback, OneDataFramePerStepStartingWithFrameZero) {
    ASSERT_TRUE(anim->play("walk"));
    EXPECT_FLOAT_EQ(x(), 0);  // posed at once
    EXPECT_EQ(anim->getCurrentMovementName(), "walk");
    std::vector<int> frames;
    std::vector<float> xs;
    for (int i = 0; i < 7; ++i) {
        anim->step();
        frames.push_back(anim->getCurrentFrameIndex());
        xs.push_back(x());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(xs, (std::vector<float>{0, 10, 20, 30, 40, 40, 40}));
}

TEST_F(Playback, IsCompleteOnlyForANonLoopingMovementAtItsLastFrame) {
    struct Case {
        const char* movement;
        // -1 keeps the flag stored in the movement, 0 plays it once and 1 loops it.
        int loop;
        int steps;
        bool complete;
    };
    const Case cases[] = {
        {"walk", -1, 0, false},
        {"walk", -1, 4, false},
        {"walk", -1, 5, true},
        {"walk", -1, 50, true},
        {"walkLoop", -1, 5, false},
        {"walkLoop", -1, 51, false},
        // The caller may override the stored flag.
        {"walkLoop", 0, 5, true},
        {"walk", 1, 51, false},
    };
    for (const Case& c : cases) {
        // All cases share one animation, so `play` must start afresh each time, even when the case
        // before left the same movement complete.
        anim->play(c.movement, -1, c.loop);
        steps(c.steps);
        EXPECT_EQ(anim->isComplete(), c.complete) << c.movement << " loop " << c.loop << " after " << c.steps;
    }
    // Starting again clears it.
    anim->play("walk");
    steps(5);
    anim->play("walk");
    EXPECT_FALSE(anim->isComplete());
}

// Valid frames of "walk" are 0 to 4. A jump outside them is ignored, neither clamped nor wrapped,
// so the pose stays on frame 3 from the jump before.
TEST_F(Playback, GotoAndPauseInsideAndPastTheEnd) {
    anim->play("walk");
    anim->gotoAndPause(3);
    EXPECT_FLOAT_EQ(x(), 30);
    steps(3);  // paused: stays
    EXPECT_FLOAT_EQ(x(), 30);
    EXPECT_FALSE(anim->isComplete());

    // 5 is the first frame past the end, 99 is far past it and -1 is before the start.
    for (int past : {5, 99, -1}) {
        anim->gotoAndPause(past);
        EXPECT_FLOAT_EQ(x(), 30) << past;
        EXPECT_EQ(anim->getCurrentFrameIndex(), 3) << past;
    }
    // Pausing on the last frame is complete: the game's manual stepping stops there.
    anim->gotoAndPause(4);
    EXPECT_FLOAT_EQ(x(), 40);
    EXPECT_TRUE(anim->isComplete());
    EXPECT_TRUE(events.empty());  // jumps are not playback
}

TEST_F(Playback, FrameEventsFireOncePerPass) {
    anim->play("walk");
    steps(1);
    // The rig lists "step" before "begin", but events fire by frame number, so frame 0 comes
    // first.
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
    steps(40);  // held on the last frame: nothing more
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "step"}));

    events.clear();
    anim->play("walkLoop");
    steps(15);  // three passes of five frames
    EXPECT_EQ(events, (std::vector<std::string>{"step", "step", "step"}));

    events.clear();
    anim->play("walk");
    // The next step shows frame 2 itself rather than frame 3. "begin" on frame 0 was skipped by
    // the jump and stays silent.
    anim->gotoAndPlay(2);  // lands on the event's frame by playback: fires
    steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"step"}));
}

// Each step shows frame 0, fires "begin" and is sent back to the start by the callback. So three
// steps give three events, not an endless chain within one step, and "step" on frame 2 is not
// reached.
TEST_F(Playback, ACallbackThatRestartsTheMovementDoesNotRepeatItsEvents) {
    anim->setFrameEventCallFunc([this](Bone*, const std::string& name, int, int) {
        events.push_back(name);
        if (name == "begin") anim->play("walk");
    });
    anim->play("walk");
    steps(3);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "begin", "begin"}));
}

// With a blend of 4 frames each step covers a quarter of the way: y rises by 25 and x falls by 10.
// The first entry is read before any step and still shows the old pose, and the fifth step shows
// that the target then holds.
TEST_F(Playback, BlendInCrossfadesFromThePreviousPoseOverItsFrames) {
    anim->play("walk");
    steps(5);            // x 40, y 0
    anim->play("jump");  // blendIn 4: target x 0, y 100
    std::vector<float> ys{y()};
    std::vector<float> xs{x()};
    for (int i = 0; i < 5; ++i) {
        anim->step();
        ys.push_back(y());
        xs.push_back(x());
    }
    EXPECT_EQ(ys, (std::vector<float>{0, 25, 50, 75, 100, 100}));
    EXPECT_EQ(xs, (std::vector<float>{40, 30, 20, 10, 0, 0}));

    // A crossfade keeps going while the movement is held by go-to-and-pause.
    anim->play("walk");
    anim->play("jump");
    // Only the movement's own frame is held; the 4 steps that follow still finish the blend.
    anim->gotoAndPause(0);
    steps(4);
    EXPECT_FLOAT_EQ(y(), 100);
}

TEST_F(Playback, UnknownMovementIsReportedAndChangesNothing) {
    std::vector<std::string> errors;
    // Clears the record of messages already reported once, so that earlier tests can't keep the
    // errors expected here from appearing.
    log::resetOnce();
    auto previous = log::setSink([&](log::Level l, const std::string&, const std::string& m) {
        if (l == log::Level::Error) errors.push_back(m);
    });
    anim->play("walk");
    steps(2);
    EXPECT_FALSE(anim->play("run"));
    EXPECT_EQ(anim->getMovementFrameCount("run"), 0);
    // Put back before the first ASSERT, which could return early and leave a sink that refers to
    // the local `errors` list.
    log::setSink(previous);

    EXPECT_EQ(anim->getCurrentMovementName(), "walk");
    // Two steps of "walk" show frames 0 and 1, so the failed `play` has neither restarted nor
    // advanced it.
    EXPECT_EQ(anim->getCurrentFrameIndex(), 1);
    // The failed `play` and the failed frame count were the two calls with an unknown name.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("run"), std::string::npos);
    EXPECT_NE(errors[0].find("Rig.ExportJson"), std::string::npos);
    EXPECT_EQ(anim->getMovementFrameCount("walk"), 5);
    EXPECT_EQ(anim->getMovementFrameCount("jump"), 3);
}

}  // namespace
