// libFuzzer target for the skeletal-animation (.ExportJson) parser: never crash,
// never both data and an error, and accepted data keeps what playback trusts
// (parents before children, keys and events inside their movement). Accepted
// movements are also sampled, so a pose the parser let through cannot divide by
// zero or read past a timeline.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/armature/ArmatureParser.h"
#include "engine/armature/Pose.h"
#include "tests/fuzz/FuzzCheck.h"

namespace arm = engine::armature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    arm::ParseResult r = arm::parseArmature(text, "AnimExport/Export/Fuzz/Fuzz.ExportJson");
    fuzz::check(!r.data != r.error.empty(), "armature", "data and error disagree");
    if (!r.data) return 0;
    const arm::ArmatureData& a = *r.data;
    fuzz::check(!a.bones.empty() && a.bones.size() <= arm::ParseLimits::maxBones, "armature",
                "bone count out of range");
    for (size_t i = 0; i < a.bones.size(); ++i)
        fuzz::check(a.bones[i].parent < int(i), "armature", "a parent comes after its child");
    arm::Pose pose;
    for (const arm::MovementData& m : a.movements) {
        fuzz::check(m.frameCount >= 1 && m.frameCount <= arm::ParseLimits::maxFrames, "armature",
                    "frame count out of range");
        for (const arm::BoneTimeline& tl : m.timelines) {
            fuzz::check(tl.bone >= 0 && tl.bone < int(a.bones.size()), "armature", "a timeline of no bone");
            for (const arm::Keyframe& k : tl.keys)
                fuzz::check(k.frame >= 0 && k.frame < m.frameCount, "armature", "a key outside its movement");
        }
        for (const arm::FrameEvent& e : m.events)
            fuzz::check(e.frame >= 0 && e.frame < m.frameCount && e.bone < int(a.bones.size()), "armature",
                        "an event outside its movement");
        for (int f : {0, m.frameCount / 2, m.frameCount - 1}) {
            arm::evaluatePose(a, m, f, pose);
            fuzz::check(pose.size() == a.bones.size(), "armature", "a pose of the wrong size");
            for (const arm::BonePose& p : pose)
                fuzz::check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.rotation) &&
                                std::isfinite(p.scaleX) && std::isfinite(p.scaleY) && std::isfinite(p.opacity),
                            "armature", "a sampled pose is not finite");
        }
    }
    return 0;
}
