// One bone of a live armature: its name, the image it shows, and the extra scale
// the game puts on top of the animation. Owned by its Armature; a Bone* is valid
// as long as the armature is.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/nodes/Sprite.h"

namespace engine::armature {

class Bone {
public:
    Bone(std::string name, int index, RefPtr<nodes::Sprite> display)
        : name_(std::move(name)), index_(index), display_(std::move(display)) {}

    const std::string& getName() const { return name_; }
    // Position in ArmatureData::bones.
    int getIndex() const { return index_; }

    // A factor on top of the animated scale: it multiplies whatever the keyframes
    // say, passes to the child bones, and stays until set again.
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // The image the bone shows, or null (no display, or it could not be loaded).
    // Drawn by the armature; it is never part of the scene graph itself.
    nodes::Sprite* getDisplay() const { return display_.get(); }

private:
    std::string name_;
    int index_;
    RefPtr<nodes::Sprite> display_;
    float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace engine::armature
