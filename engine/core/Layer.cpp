/*
 * Makes a layer as large as the visible size at construction, with input handlers that do nothing
 * until a subclass overrides them.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer::Layer() {
    // With the anchor ignored, the position places the layer's origin; the centre anchor still
    // serves as the pivot for scale and rotation.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getVisibleSize());
}

RefPtr<Layer> Layer::create() {
    auto l = make<Layer>();
    // When init() fails, `l` holds the sole reference unless init() shared it.
    return l->init() ? l : nullptr;
}

bool Layer::onTouchBegan(input::Touch*, input::Event*) { return false; }
void Layer::onTouchMoved(input::Touch*, input::Event*) {}
void Layer::onTouchEnded(input::Touch*, input::Event*) {}
void Layer::onTouchCancelled(input::Touch*, input::Event*) {}
void Layer::onTouchesBegan(const std::vector<input::Touch*>&, input::Event*) {}
void Layer::onTouchesMoved(const std::vector<input::Touch*>&, input::Event*) {}
void Layer::onTouchesEnded(const std::vector<input::Touch*>&, input::Event*) {}
void Layer::onTouchesCancelled(const std::vector<input::Touch*>&, input::Event*) {}
void Layer::onKeyPressed(input::KeyCode, input::Event*) {}
void Layer::onKeyReleased(input::KeyCode, input::Event*) {}

}  // namespace engine
