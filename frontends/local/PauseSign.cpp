/*
 * Builds, once in the constructor, a fixed tree under one root node: a dark rectangle, a sign and
 * two lines of text, which the caller draws through root().
 */
#include "PauseSign.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace local {

PauseSign::PauseSign() : root_(engine::Node::create()) {
    // Added first, so that the sign and the text lie over it; 320, 480 is the middle of its 640 by
    // 960.
    auto dimmer = engine::nodes::Sprite::create();
    dimmer->setTextureRect(engine::Rect(0, 0, 640, 960));
    dimmer->setColor(engine::Color3B::black());
    dimmer->setOpacity(150);
    dimmer->setPosition(320, 480);
    root_->addChild(dimmer.get());
    if (auto sign = engine::nodes::Sprite::create("Local/Pause.png")) {
        sign->setPosition(320, 540);
        root_->addChild(sign.get());
    }
    const char* lines[] = {"一時停止中", "クリックで再開"};
    for (int i = 0; i < 2; ++i) {
        auto l = engine::nodes::Label::createWithBMFont("fonts/Nikumaru.fnt", lines[i],
                                                        engine::nodes::TextHAlignment::CENTER);
        if (!l) continue;
        l->setPosition(320, i == 0 ? 400 : 350);
        l->setScale(i == 0 ? 1.4f : 1.0f);
        root_->addChild(l.get());
    }
}

}  // namespace local
