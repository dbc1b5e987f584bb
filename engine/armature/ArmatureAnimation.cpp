/*
 * Keeps the current movement, frame and crossfade of one armature and derives the pose to draw
 * from them. step() is the clock: it advances the crossfade and the frame, refreshes the pose, and
 * then fires the frame's events, so callbacks already see the new pose. play() and the goto
 * methods refresh the pose at once but leave events to step().
 */
#include "engine/armature/ArmatureAnimation.h"

#include "engine/platform/Log.h"

namespace engine::armature {

ArmatureAnimation::ArmatureAnimation(std::shared_ptr<const ArmatureData> data, BoneResolver resolver)
    : data_(std::move(data)), resolveBone_(std::move(resolver)) {
    restPose(*data_, pose_);
}

bool ArmatureAnimation::play(const std::string& movementName, int blendFrames, int loop) {
    const MovementData* mv = data_->movement(movementName);
    if (!mv) {
        log::error("armature",
                   data_->sourcePath + ": armature \"" + data_->name + "\" has no movement \"" + movementName + "\"");
        return false;
    }
    blendLength_ = blendFrames >= 0 ? blendFrames : mv->blendIn;
    loop_ = loop >= 0 ? loop > 0 : mv->loop;
    blendElapsed_ = 0;
    // pose_ may itself be a half-finished blend, so a movement started during a crossfade goes on
    // without a jump. The copy has to come before refreshPose() overwrites pose_.
    if (blendLength_ > 0) blendFrom_ = pose_;  // crossfade from what is on screen now
    movement_ = mv;
    frame_ = 0;
    firstStepPending_ = true;
    playing_ = true;
    complete_ = false;
    ++generation_;
    refreshPose();
    return true;
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    playing_ = false;
    if (!movement_ || frameIndex < 0 || frameIndex >= movement_->frameCount) return;
    frame_ = frameIndex;
    // The frame is already on display, so after resume() the next step moves past it without
    // firing its events.
    firstStepPending_ = false;
    complete_ = !loop_ && frame_ == movement_->frameCount - 1;
    refreshPose();
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!movement_ || frameIndex < 0 || frameIndex >= movement_->frameCount) return;
    frame_ = frameIndex;
    firstStepPending_ = true;
    playing_ = true;
    complete_ = false;
    refreshPose();
}

void ArmatureAnimation::stop() {
    movement_ = nullptr;
    frame_ = 0;
    playing_ = false;
    complete_ = false;
    firstStepPending_ = false;
    blendLength_ = blendElapsed_ = 0;
    ++generation_;
    restPose(*data_, pose_);
}

const std::string& ArmatureAnimation::getCurrentMovementName() const {
    static const std::string none;
    return movement_ ? movement_->name : none;
}

int ArmatureAnimation::getMovementFrameCount(const std::string& movementName) const {
    if (const MovementData* mv = data_->movement(movementName)) return mv->frameCount;
    log::errorOnce("armature-frames:" + data_->sourcePath + ":" + movementName, "armature",
                   data_->sourcePath + ": armature \"" + data_->name + "\" has no movement \"" + movementName + "\"");
    return 0;
}

void ArmatureAnimation::step() {
    bool changed = false;
    if (blendElapsed_ < blendLength_) {
        ++blendElapsed_;
        changed = true;
    }
    int shown = -1;
    if (movement_ && playing_) {
        const int last = movement_->frameCount - 1;
        // A three-frame movement that does not loop shows 0, 1 and 2 on its first three steps and
        // completes on the third. From the fourth on, shown stays -1 and no events fire; a looping
        // one goes back to 0 instead.
        if (firstStepPending_) {
            firstStepPending_ = false;
            shown = frame_;
        } else if (frame_ < last) {
            shown = ++frame_;
        } else if (loop_) {
            shown = frame_ = 0;
        }
        complete_ = !loop_ && frame_ == last;
        if (shown >= 0) changed = true;
    }
    if (changed) refreshPose();
    if (shown >= 0) fireEvents(shown);
}

void ArmatureAnimation::refreshPose() {
    if (movement_) evaluatePose(*data_, *movement_, frame_, target_);
    else restPose(*data_, target_);
    // With a blend length of 4 the weight is 0 right after play(), then 0.25, 0.5 and 0.75, and
    // the fourth step takes the target as it is. A length of 0 skips the blend, so nothing divides
    // by zero.
    if (blendElapsed_ < blendLength_)
        blendPoses(blendFrom_, target_, static_cast<float>(blendElapsed_) / static_cast<float>(blendLength_), pose_);
    else pose_ = target_;
}

void ArmatureAnimation::fireEvents(int frame) {
    if (!onFrameEvent_ || !movement_) return;
    const MovementData* mv = movement_;
    // play() and stop() change the generation and so end the loop below; gotoAndPlay() does not,
    // and the rest of this frame's events still fire after it.
    const uint64_t gen = generation_;
    for (const FrameEvent& ev : mv->events) {
        if (ev.frame < frame) continue;
        if (ev.frame > frame) break;
        Bone* bone = (ev.bone >= 0 && resolveBone_) ? resolveBone_(ev.bone) : nullptr;
        // Copy: the callback may start another movement or drop this armature.
        FrameEventCallback cb = onFrameEvent_;
        cb(bone, ev.name, ev.frame, frame);
        if (gen != generation_) return;  // a new movement started: its own events follow
    }
}

}  // namespace engine::armature
