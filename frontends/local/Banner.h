// The short notice that slides in at the top of the screen over the running game:
// a first unlock ("実績解除!" and the achievement's name), or a problem with the
// records file. About two seconds each, one after another; never while a play
// takes the player's fingers (it waits for the play to end).
#pragma once

#include <deque>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/Node.h"

namespace local {

class Banner {
public:
    static constexpr int kFrames = 2 * engine::config::kFramesPerSecond;  // 2 s
    static constexpr int kSlideFrames = 15;

    void push(std::string title, std::string text);
    // One frame of real time; `playOnScreen` holds back (or takes away) the banner.
    void tick(bool playOnScreen);
    // What to draw now, or null.
    engine::Node* root() const { return showing_ ? root_.get() : nullptr; }
    bool showing() const { return showing_; }
    const std::string& text() const { return shownText_; }

private:
    void build(const std::string& title, const std::string& text);

    struct Notice {
        std::string title, text;
    };
    std::deque<Notice> queue_;
    engine::RefPtr<engine::Node> root_;
    std::string shownText_;
    bool showing_ = false;
    int frame_ = 0;
};

}  // namespace local
