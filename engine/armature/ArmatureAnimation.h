// Playback of one armature's movements: which movement, which frame, paused or
// playing, the crossfade from the previous pose, and frame events. It advances
// exactly one data frame per step (one step per game frame), never by seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/armature/ArmatureData.h"
#include "engine/armature/Pose.h"

namespace engine::armature {

class Bone;

class ArmatureAnimation {
public:
    // The bone the event names (null when it names none), the event's name, the
    // frame it sits on and the frame now shown (the same under one-frame steps).
    using FrameEventCallback =
        std::function<void(Bone* bone, const std::string& eventName, int originFrameIndex, int currentFrameIndex)>;
    // Maps a bone index to the runtime bone for callbacks (the armature provides it).
    using BoneResolver = std::function<Bone*(int boneIndex)>;

    explicit ArmatureAnimation(std::shared_ptr<const ArmatureData> data, BoneResolver resolver = {});

    // Starts a movement at frame 0 with its own blend-in length and loop flag
    // (blendFrames >= 0 or loop >= 0 override them: loop 0 plays once, above 0
    // loops). An unknown name is reported and changes nothing; returns whether
    // it started.
    bool play(const std::string& movementName, int blendFrames = -1, int loop = -1);
    // Shows `frameIndex` of the current movement and pauses there. An index outside
    // the movement leaves the pose as it is (playback still pauses).
    void gotoAndPause(int frameIndex);
    // Shows `frameIndex` on the next step and plays on from it; outside: no change.
    void gotoAndPlay(int frameIndex);
    void pause() { playing_ = false; }
    void resume() {
        if (movement_) playing_ = true;
    }
    // Back to no movement and the rest pose.
    void stop();

    // A non-looping movement that has shown its last frame; a looping one never.
    // (Looping as played: with its own flag unless play() overrode it.)
    bool isComplete() const { return complete_; }
    bool isPlaying() const { return playing_; }
    // Empty when no movement has been started.
    const std::string& getCurrentMovementName() const;
    int getCurrentFrameIndex() const { return frame_; }
    // The movement's frame count ("duration"); 0 (reported) for an unknown name.
    int getMovementFrameCount(const std::string& movementName) const;
    const MovementData* currentMovement() const { return movement_; }

    // Called once per event each time playback reaches the event's frame.
    void setFrameEventCallFunc(FrameEventCallback cb) { onFrameEvent_ = std::move(cb); }

    // One game frame: the crossfade moves on (also while paused) and, when
    // playing, the next frame is shown and its events fire.
    void step();

    // The local pose shown now (after any crossfade).
    const Pose& pose() const { return pose_; }
    const ArmatureData& data() const { return *data_; }

private:
    void refreshPose();
    void fireEvents(int frame);

    std::shared_ptr<const ArmatureData> data_;
    BoneResolver resolveBone_;
    FrameEventCallback onFrameEvent_;
    const MovementData* movement_ = nullptr;
    int frame_ = 0;
    bool firstStepPending_ = false;  // the next step shows frame_ instead of advancing
    bool playing_ = false;
    bool complete_ = false;
    bool loop_ = false;        // the current movement's loop flag as played
    uint64_t generation_ = 0;  // bumped by every start, to notice one inside a callback

    Pose blendFrom_;
    int blendLength_ = 0;
    int blendElapsed_ = 0;
    Pose target_;
    Pose pose_;
};

}  // namespace engine::armature
