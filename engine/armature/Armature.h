// The skeletal-animation node: an armature made by name from the data cache,
// its bones, and its playback. It steps one data frame per game frame and draws
// its bones' images at its own place in the draw order, posed as they stand at
// drawing time. It never loads data files itself and never throws.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/core/Node.h"

namespace engine::armature {

class Armature : public Node {
public:
    // The armature of that name from the current context's ArmatureDataCache;
    // null (reported once) when no loaded file defines it.
    static RefPtr<Armature> create(const std::string& name);
    // The same from data in hand.
    static RefPtr<Armature> create(std::shared_ptr<const ArmatureData> data);

    const std::string& getArmatureName() const { return data_->name; }
    const ArmatureData& getArmatureData() const { return *data_; }

    // Playback: play, go to a frame, completion, frame events.
    ArmatureAnimation* getAnimation() { return animation_.get(); }

    // The bone of that name, or null.
    Bone* getBone(const std::string& name) const;
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return bones_; }

    // A bone's space to the armature's, as it would be drawn now (animated pose
    // and the game's bone scales included).
    AffineTransform getBoneTransform(const Bone& bone) const;
    // A bone's opacity along its chain of parents, 0..255 (the node's own opacity
    // comes on top when drawing).
    float getBoneOpacity(const Bone& bone) const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(render::Renderer& renderer, const AffineTransform& worldTransform) override;

    // Use create(); public only so make<> can build it.
    explicit Armature(std::shared_ptr<const ArmatureData> data);

private:
    // Every bone's armature-space transform and opacity for the current pose.
    void computeBoneSpaces(std::vector<AffineTransform>& spaces, std::vector<float>& opacities) const;

    std::shared_ptr<const ArmatureData> data_;
    std::vector<std::unique_ptr<Bone>> bones_;
    std::unique_ptr<ArmatureAnimation> animation_;
    std::vector<int> drawOrder_;  // scratch for draw()
    std::vector<AffineTransform> spaces_;
    std::vector<float> opacities_;
};

}  // namespace engine::armature
