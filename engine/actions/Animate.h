// Frame animation: shows a list of image files one after another, `delay` seconds
// each (`loops` times over). The target shows them through ImageFileDisplay (a
// sprite); any other node just has its frame index recorded here.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"

namespace engine::actions {

class Animate : public ActionInterval {
public:
    Animate(std::vector<std::string> frames, float delayPerFrame, unsigned loops = 1);
    static RefPtr<Animate> create(std::vector<std::string> frames, float delayPerFrame, unsigned loops = 1) {
        return make<Animate>(std::move(frames), delayPerFrame, loops);
    }
    RefPtr<Action> clone() const override { return make<Animate>(frames_, delay_, loops_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The frame shown now (-1 before the first step).
    int getCurrentFrameIndex() const { return frame_; }
    // How many times the shown frame changed since the start.
    int getFrameChanges() const { return changes_; }
    const std::vector<std::string>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }

private:
    std::vector<std::string> frames_;
    float delay_;
    unsigned loops_;
    int frame_ = -1;
    int changes_ = 0;
};

}  // namespace engine::actions
