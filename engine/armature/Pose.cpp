/*
 * Works out each bone's pose at a frame and turns a pose into a matrix. evaluatePose lays down the
 * rest pose first, then overwrites the bones the movement keys with sampleTimeline's result.
 * blendPoses mixes two finished poses bone by bone, through the same lerpPose that sampling uses.
 */
#include "engine/armature/Pose.h"

#include <cmath>

namespace engine::armature {
namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

BonePose lerpPose(const BonePose& a, const BonePose& b, float t) {
    BonePose p;
    p.x = lerp(a.x, b.x, t);
    p.y = lerp(a.y, b.y, t);
    p.rotation = lerp(a.rotation, b.rotation, t);
    p.scaleX = lerp(a.scaleX, b.scaleX, t);
    p.scaleY = lerp(a.scaleY, b.scaleY, t);
    p.opacity = lerp(a.opacity, b.opacity, t);
    p.z = a.z;
    return p;
}

}  // namespace

BonePose sampleTimeline(const BoneTimeline& timeline, int frame) {
    const auto& keys = timeline.keys;
    if (keys.empty()) return BonePose{};
    // These two checks leave a frame strictly between the first and last key, so the scan below,
    // given keys in frame order, stops before the end of the vector.
    if (frame <= keys.front().frame) return keys.front().pose;
    if (frame >= keys.back().frame) return keys.back().pose;
    // Keys are few (a handful per bone); a linear scan beats bookkeeping.
    size_t i = 1;
    while (keys[i].frame <= frame) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    if (!a.tween || frame == a.frame) return a.pose;
    // Keys at 10 and 20 with frame 15 give t = 0.5; b.frame lies past frame, so the divisor is at
    // least 1.
    float t = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
    return lerpPose(a.pose, b.pose, t);
}

void restPose(const ArmatureData& armature, Pose& out) {
    out.resize(armature.bones.size());
    for (size_t i = 0; i < armature.bones.size(); ++i) out[i] = armature.bones[i].rest;
}

void evaluatePose(const ArmatureData& armature, const MovementData& movement, int frame, Pose& out) {
    restPose(armature, out);
    for (const BoneTimeline& tl : movement.timelines)
        if (tl.bone >= 0 && static_cast<size_t>(tl.bone) < out.size())
            out[static_cast<size_t>(tl.bone)] = sampleTimeline(tl, frame);
}

BonePose blendPose(const BonePose& from, const BonePose& to, float t) {
    // Returns the target exactly, with no rounding from the lerp.
    if (t >= 1) return to;
    BonePose p = lerpPose(from, to, t < 0 ? 0 : t);
    p.z = to.z;
    return p;
}

void blendPoses(const Pose& from, const Pose& to, float t, Pose& out) {
    out.resize(to.size());
    // A bone that from lacks has nothing to fade from and takes the target's pose at once.
    for (size_t i = 0; i < to.size(); ++i) out[i] = i < from.size() ? blendPose(from[i], to[i], t) : to[i];
}

AffineTransform boneLocalTransform(const BonePose& pose, float extraScaleX, float extraScaleY) {
    const float rad = pose.rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float sx = pose.scaleX * extraScaleX, sy = pose.scaleY * extraScaleY;
    // Clockwise with y up: the x axis turns towards -y.
    return AffineTransform::make(c * sx, -s * sx, s * sy, c * sy, pose.x, pose.y);
}

}  // namespace engine::armature
