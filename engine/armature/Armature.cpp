/*
 * Turns loaded armature data into a node that animates and draws a skeleton. Construction builds
 * one bone per data entry, in the same order, so a bone's index also addresses the data, the pose
 * and the computed transforms. Each update steps the animation, which changes the pose; drawing
 * then turns the local poses into armature-space transforms, sorts the bones by depth and draws
 * their sprites. The sprites are not children of the node, so drawing passes them its opacity,
 * colour and transform by hand.
 */
#include "engine/armature/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/armature/ArmatureDataCache.h"
#include "engine/core/Context.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace engine::armature {

RefPtr<Armature> Armature::create(const std::string& name) {
    auto data = Context::current().get<ArmatureDataCache>().getArmatureData(name);
    if (!data) {
        log::errorOnce("armature-name:" + name, "armature",
                       "no armature \"" + name + "\" is loaded (load its .ExportJson file first)");
        return nullptr;
    }
    return create(std::move(data));
}

RefPtr<Armature> Armature::create(std::shared_ptr<const ArmatureData> data) {
    if (!data || data->bones.empty()) return nullptr;
    return make<Armature>(std::move(data));
}

Armature::Armature(std::shared_ptr<const ArmatureData> data) : data_(std::move(data)) {
    bones_.reserve(data_->bones.size());
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        const BoneData& b = data_->bones[i];
        RefPtr<nodes::Sprite> display;
        // A display that cannot be loaded is reported by the caches; the bone stays.
        if (b.display.kind == DisplayData::Kind::Image) display = nodes::Sprite::create(b.display.name);
        else if (b.display.kind == DisplayData::Kind::Frame)
            display = nodes::Sprite::createWithSpriteFrameName(b.display.name);
        if (display) display->setAnchorPoint(Vec2(b.pivotX, b.pivotY));
        bones_.push_back(std::make_unique<Bone>(b.name, static_cast<int>(i), std::move(display)));
    }
    // The resolver captures this, which holds because the armature owns the animation and the two
    // go together. An index outside the bone list gives null.
    animation_ = std::make_unique<ArmatureAnimation>(data_, [this](int index) -> Bone* {
        return index >= 0 && static_cast<size_t>(index) < bones_.size() ? bones_[static_cast<size_t>(index)].get()
                                                                        : nullptr;
    });
    // Draw ties by the file's order, whatever order the parents forced.
    drawOrder_.resize(bones_.size());
    // Starts as a permutation of the bone indices; draw() only reorders it, so each index stays
    // present once.
    for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = static_cast<int>(i);
}

Bone* Armature::getBone(const std::string& name) const {
    for (const auto& b : bones_)
        if (b->getName() == name) return b.get();
    return nullptr;
}

// Walks the bones once, which works only because the data puts parents before children: a parent's
// entry is finished when its child reads it. Opacities multiply down the chain on a 0..255 scale,
// so a child at 128 under a parent at 128 ends at about 64.
void Armature::computeBoneSpaces(std::vector<AffineTransform>& spaces, std::vector<float>& opacities) const {
    const Pose& pose = animation_->pose();
    spaces.resize(bones_.size());
    opacities.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& bone = *bones_[i];
        AffineTransform local = boneLocalTransform(pose[i], bone.getScaleX(), bone.getScaleY());
        const int parent = data_->bones[i].parent;  // parents come first
        if (parent >= 0) {
            spaces[i] = spaces[static_cast<size_t>(parent)] * local;
            opacities[i] = opacities[static_cast<size_t>(parent)] * pose[i].opacity / 255.0f;
        } else {
            spaces[i] = local;
            opacities[i] = pose[i].opacity;
        }
    }
}

// Recomputes the whole skeleton into local vectors, leaving draw()'s scratch alone; a loop over
// bones pays that cost on each call. The bone must belong to this armature, since only its index
// is used.
AffineTransform Armature::getBoneTransform(const Bone& bone) const {
    std::vector<AffineTransform> spaces;
    std::vector<float> opacities;
    computeBoneSpaces(spaces, opacities);
    return spaces[static_cast<size_t>(bone.getIndex())];
}

float Armature::getBoneOpacity(const Bone& bone) const {
    std::vector<AffineTransform> spaces;
    std::vector<float> opacities;
    computeBoneSpaces(spaces, opacities);
    return opacities[static_cast<size_t>(bone.getIndex())];
}

void Armature::onEnter() {
    Node::onEnter();
    // Scheduled on every entry so that a removal with cleanup and a re-add plays on.
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void Armature::update(float) {
    RefPtr<Node> hold(this);  // a frame-event callback may remove this node
    animation_->step();
}

void Armature::draw(render::Renderer& renderer, const AffineTransform& world) {
    computeBoneSpaces(spaces_, opacities_);
    const Pose& pose = animation_->pose();
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [&](int a, int b) {
        const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
        if (pose[ua].z != pose[ub].z) return pose[ua].z < pose[ub].z;
        return data_->bones[ua].listOrder < data_->bones[ub].listOrder;
    });
    const uint8_t nodeOpacity = getDisplayedOpacity();
    const Color3B nodeColor = getDisplayedColor();
    for (int index : drawOrder_) {
        const auto i = static_cast<size_t>(index);
        nodes::Sprite* display = bones_[i]->getDisplay();
        if (!display) continue;
        const float opacity = opacities_[i] * static_cast<float>(nodeOpacity) / 255.0f;
        // Below 0.5 the opacity would round to 0, so the sprite is skipped.
        if (opacity < 0.5f) continue;
        // The display is not in the tree: hand it the cascade it would have had.
        display->setOpacity(static_cast<uint8_t>(std::lround(std::min(opacity, 255.0f))));
        display->setColor(nodeColor);
        const Size size = display->getContentSize();
        const Vec2 pivot = display->getAnchorPoint();
        // Moves the picture so that its pivot lies on the bone's origin: a 100 by 40 image with
        // pivot (0.5, 0.5) shifts by (-50, -20). In the product below the rightmost transform
        // applies first: picture, bone, armature, world.
        const AffineTransform toBone = AffineTransform::translation(-pivot.x * size.width, -pivot.y * size.height);
        display->draw(renderer, world * spaces_[i] * toBone);
    }
}

}  // namespace engine::armature
