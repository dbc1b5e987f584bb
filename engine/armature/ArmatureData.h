// The skeletal-animation data as loaded from an .ExportJson file (FORMAT.md):
// bones, movements and their keyframes, already checked and resolved so that
// playback never has to validate anything. Plain values; nothing here draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::armature {

// One bone's local transform and look at one frame.
struct BonePose {
    float x = 0, y = 0;
    float rotation = 0;  // degrees, clockwise positive
    float scaleX = 1, scaleY = 1;
    float opacity = 255;  // 0..255
    int z = 0;            // draw order
    bool operator==(const BonePose&) const = default;
};

struct DisplayData {
    enum class Kind { None, Image, Frame };
    Kind kind = Kind::None;
    std::string name;  // asset path (already joined with the file's folder) or frame name
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones, -1 for a root
    DisplayData display;
    float pivotX = 0.5f, pivotY = 0.5f;
    BonePose rest;
    int listOrder = 0;  // position in the file: breaks draw-order ties
};

struct Keyframe {
    int frame = 0;
    bool tween = true;  // false: hold until the next key
    BonePose pose;      // fully resolved (unkeyed values are the rest values)
};

// Keys of one bone in one movement, sorted by frame, at most one per frame.
struct BoneTimeline {
    int bone = -1;
    std::vector<Keyframe> keys;
};

struct FrameEvent {
    int frame = 0;
    std::string name;
    int bone = -1;  // the bone it is tied to, -1 for none
};

struct MovementData {
    std::string name;
    int frameCount = 1;
    bool loop = false;
    int blendIn = 0;  // frames
    std::vector<BoneTimeline> timelines;
    std::vector<FrameEvent> events;  // sorted by frame
};

struct ArmatureData {
    std::string name;
    std::string sourcePath;       // asset path of the file it came from
    std::vector<BoneData> bones;  // parents always come before their children
    std::vector<MovementData> movements;

    // Index of the bone or movement of that name, -1 if there is none.
    int boneIndex(const std::string& boneName) const;
    int movementIndex(const std::string& movementName) const;
    const MovementData* movement(const std::string& movementName) const;
};

}  // namespace engine::armature
