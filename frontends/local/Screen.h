// A screen of the local services, shown over the frozen game: a node tree of our
// own engine (sprites and bitmap-font labels, the game's fonts and window art)
// that the front end draws over the last game frame, and that takes the finger
// while it is up. It runs no actions: the game's clock stands still meanwhile.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace local {

class Screen {
public:
    virtual ~Screen() = default;
    engine::Node* root() { return root_.get(); }
    // A finger lifted at a design point (it went down on this screen); false when
    // the screen is done and the game comes back.
    virtual bool tap(engine::Vec2 point) = 0;
    // One frame of real time while it is up (a screen that shows answers still on their way).
    virtual void tick() {}
    // The screen that takes this one's place after a tap, if any.
    virtual std::unique_ptr<Screen> takeNext() { return nullptr; }

protected:
    Screen();
    // A child of `parent`, or null when its image or font is missing (reported by
    // the loaders; the screen shows what it has).
    static engine::nodes::Sprite* sprite(engine::Node* parent, const std::string& path, engine::Vec2 at);
    static engine::nodes::Label* label(engine::Node* parent, const std::string& text, engine::Vec2 at,
                                       engine::Vec2 anchor, float scale = 1.0f);
    // A plain rectangle of `size` design points, centred at `at`.
    static engine::nodes::Sprite* plate(engine::Node* parent, engine::Size size, engine::Color3B color, engine::Vec2 at,
                                        uint8_t opacity = 255);
    // Whether a design point falls on a node (false for a missing one).
    static bool hits(const engine::Node* node, engine::Vec2 point);

    engine::RefPtr<engine::Node> root_;
};

}  // namespace local
