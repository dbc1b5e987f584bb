// Pure pose evaluation: the local pose of every bone of an armature at a frame of
// a movement, crossfades between two poses, and a bone's local matrix. No state,
// no nodes, no logging: playback and drawing build on these.
#pragma once

#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/core/Geometry.h"

namespace engine::armature {

using Pose = std::vector<BonePose>;  // indexed like ArmatureData::bones

// The value of one bone's keys at `frame` (linear between keys, held outside them).
BonePose sampleTimeline(const BoneTimeline& timeline, int frame);

// Every bone's rest pose.
void restPose(const ArmatureData& armature, Pose& out);

// Every bone at `frame` of `movement` (bones it does not key stay at rest).
void evaluatePose(const ArmatureData& armature, const MovementData& movement, int frame, Pose& out);

// from at t = 0, to at t = 1; z switches to the target's at once.
BonePose blendPose(const BonePose& from, const BonePose& to, float t);
void blendPoses(const Pose& from, const Pose& to, float t, Pose& out);

// Bone space to parent-bone space: translate, rotate (clockwise), then scale by the
// pose's scale times the extra factor the game set on the bone.
AffineTransform boneLocalTransform(const BonePose& pose, float extraScaleX, float extraScaleY);

}  // namespace engine::armature
