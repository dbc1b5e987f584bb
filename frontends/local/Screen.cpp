/*
 * Holds what the local screens have in common: a root node with a black dimmer, and helpers that
 * build sprites, labels and plates under a given parent. Each helper creates its node, places it,
 * attaches it and returns a plain pointer, or null when nothing was attached. hits() works the
 * other way, taking a tap back into a node's own space.
 */
#include "Screen.h"

namespace local {

namespace {
constexpr uint8_t kDimmerOpacity = 140;  // as the roulette dims the screen under its window
const char* const kFont = "fonts/Nikumaru.fnt";
}  // namespace

Screen::Screen() : root_(engine::Node::create()) {
    auto dimmer = engine::nodes::Sprite::create();
    dimmer->setTextureRect(engine::Rect(0, 0, 640, 960));
    dimmer->setColor(engine::Color3B::black());
    dimmer->setOpacity(kDimmerOpacity);
    dimmer->setPosition(320, 480);
    root_->addChild(dimmer.get());
}

engine::nodes::Sprite* Screen::sprite(engine::Node* parent, const std::string& path, engine::Vec2 at) {
    // A null parent is accepted, so a child of an image that failed to load is skipped as well.
    auto s = engine::nodes::Sprite::create(path);
    if (!s || !parent) return nullptr;
    s->setPosition(at);
    parent->addChild(s.get());
    // The local reference ends here: the pointer is good only while the tree keeps the node.
    return s.get();
}

engine::nodes::Label* Screen::label(engine::Node* parent, const std::string& text, engine::Vec2 at, engine::Vec2 anchor,
                                    float scale) {
    // The text aligns to the side it is anchored on: anchor x 0 gives left, 0.5 centre, 1 right.
    const auto align = anchor.x < 0.25f   ? engine::nodes::TextHAlignment::LEFT
                       : anchor.x > 0.75f ? engine::nodes::TextHAlignment::RIGHT
                                          : engine::nodes::TextHAlignment::CENTER;
    auto l = engine::nodes::Label::createWithBMFont(kFont, text, align);
    if (!l || !parent) return nullptr;
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    l->setScale(scale);
    parent->addChild(l.get());
    return l.get();
}

engine::nodes::Sprite* Screen::plate(engine::Node* parent, engine::Size size, engine::Color3B color, engine::Vec2 at,
                                     uint8_t opacity) {
    auto s = engine::nodes::Sprite::create();
    if (!s || !parent) return nullptr;
    s->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    s->setColor(color);
    s->setOpacity(opacity);
    s->setPosition(at);
    parent->addChild(s.get());
    return s.get();
}

bool Screen::hits(const engine::Node* node, engine::Vec2 point) {
    if (!node) return false;
    const engine::Vec2 p = node->convertToNodeSpace(point);
    const engine::Size s = node->getContentSize();
    // The far edges are excluded: a node 100 wide takes x from 0 to just under 100.
    return p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height;
}

}  // namespace local
