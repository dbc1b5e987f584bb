/*
 * Queues notices and shows them one at a time, advancing one frame on each tick. A notice gets its
 * own node tree when its turn comes, and the tree is dropped when its frames run out. Tick drives
 * everything: it retires, starts, hurries and positions the banner in that order.
 */
#include "Banner.h"

#include <algorithm>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace local {

namespace {
constexpr float kShownY = 880, kHiddenY = 1020;  // the plate's centre, in design points
const char* const kFont = "fonts/Nikumaru.fnt";
}  // namespace

void Banner::push(std::string title, std::string text) { queue_.push_back({std::move(title), std::move(text)}); }

void Banner::build(const std::string& title, const std::string& text) {
    root_ = engine::Node::create();
    if (auto plate = engine::nodes::Sprite::create("Local/Banner.png")) root_->addChild(plate.get());
    if (auto icon = engine::nodes::Sprite::create("Menu/AchievementIcon.png")) {
        icon->setPosition(-225, 0);
        icon->setScale(0.85f);
        root_->addChild(icon.get());
    }
    auto line = [&](const std::string& s, float y, float scale) {
        auto l = engine::nodes::Label::createWithBMFont(kFont, s, engine::nodes::TextHAlignment::LEFT);
        if (!l) return;
        l->setAnchorPoint({0, 0.5f});
        l->setPosition(-170, y);
        l->setScale(scale);
        root_->addChild(l.get());
    };
    line(title, 22, 0.75f);
    line(text, -16, 1.0f);
    shownText_ = text;
}

void Banner::tick(bool playOnScreen) {
    // Retiring comes first, so the next notice can start in this same tick with no empty frame
    // between.
    if (showing_ && frame_ >= kFrames) {
        showing_ = false;
        root_ = nullptr;
    }
    if (!showing_) {
        if (queue_.empty() || playOnScreen) return;
        build(queue_.front().title, queue_.front().text);
        // Removed only after build, which reads the strings by reference from the queue's front.
        queue_.pop_front();
        showing_ = true;
        frame_ = 0;
    } else if (playOnScreen) {
        // Jumps to frame 105, where the slide out begins; the max keeps a banner already leaving
        // from being set back.
        frame_ = std::max(frame_, kFrames - kSlideFrames);  // out of the way at once
    }
    // In, hold, out: eased in proportion to the frames left at either end.
    const int edge = std::min(frame_, kFrames - 1 - frame_);
    // Frame 0 gives 0 and y 1020, frames 15 to 104 give 1 and y 880, and frame 119 gives 0 again.
    const float t = std::min(1.0f, float(edge) / float(kSlideFrames));
    const float eased = 1 - (1 - t) * (1 - t);
    root_->setPosition(320, kHiddenY + (kShownY - kHiddenY) * eased);
    ++frame_;
}

}  // namespace local
