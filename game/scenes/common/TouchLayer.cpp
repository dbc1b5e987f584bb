/*
 * Connects a layer to the engine's touch and key events, holding at most one touch listener and
 * one key listener. setTouchType() and setKeyInput() first remove the listener they set before,
 * then register a new one whose callbacks forward to this layer's handlers. The default handlers
 * ignore their events, except that onTouchBegan() accepts the touch. TransitionFade() turns
 * touches off and then hands the next scene to the director.
 */
#include "game/scenes/common/TouchLayer.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"

using engine::input::Event;
using engine::input::Touch;

namespace {

engine::input::EventDispatcher& dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

bool TouchLayer::init() { return engine::Layer::init(); }

// Accepts every single touch by default; a handler that wants only some of them returns false for
// the rest.
bool TouchLayer::onTouchBegan(Touch*, Event*) { return true; }
void TouchLayer::onTouchMoved(Touch*, Event*) {}
void TouchLayer::onTouchEnded(Touch*, Event*) {}
void TouchLayer::onTouchCancelled(Touch*, Event*) {}
void TouchLayer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void TouchLayer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void TouchLayer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void TouchLayer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void TouchLayer::onKeyPressed(engine::input::KeyCode, Event*) {}
void TouchLayer::onKeyReleased(engine::input::KeyCode, Event*) {}

// The listeners call back into `this` only while registered at this layer, and
// the dispatcher drops a node's listeners when the node goes, so `this` is alive.
void TouchLayer::setTouchType(TOUCH_TYPE type, bool swallow) {
    // Removing the old listener first makes a repeated call replace it; otherwise both would stay
    // registered and each touch would be handled twice.
    if (touchListener) {
        dispatcher().removeEventListener(touchListener.get());
        touchListener.reset();
    }
    engine::RefPtr<engine::input::EventListener> listener;
    if (type == TOUCH_SINGLE) {
        auto single = engine::input::EventListenerTouchOneByOne::create();
        // Swallowing applies to single touches only; the TOUCH_MULTI branch ignores the argument.
        single->setSwallowTouches(swallow);
        // The handler's answer is returned to the dispatcher, so a subclass decides here whether
        // it takes the touch.
        single->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        single->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        single->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        single->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        listener = single;
    } else if (type == TOUCH_MULTI) {
        auto multi = engine::input::EventListenerTouchAllAtOnce::create();
        multi->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        multi->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        multi->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        multi->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
        listener = multi;
    } else {
        // Any other type, such as TOUCH_NONE, stops here with the old listener already gone, which
        // is how touches are switched off.
        return;
    }
    // Kept so that the next call can find and remove this listener.
    touchListener = listener;
    dispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void TouchLayer::setKeyInput(bool on) {
    // Same replacement rule as for touches: passing true twice still leaves one key listener, and
    // passing false only removes it.
    if (keyListener) {
        dispatcher().removeEventListener(keyListener.get());
        keyListener.reset();
    }
    if (!on) return;
    auto keys = engine::input::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::input::KeyCode k, Event* e) { onKeyPressed(k, e); };
    keys->onKeyReleased = [this](engine::input::KeyCode k, Event* e) { onKeyReleased(k, e); };
    keyListener = keys;
    dispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

void TouchLayer::TransitionFade(engine::RefPtr<engine::Scene> next) {
    // A null scene, such as scenes::create() returns for an empty entry, changes nothing: the
    // current scene stays and keeps its touches.
    if (!next) return;
    // Touches go off before the fade starts, so a second tap during it cannot begin another
    // change. Key input is left as it was.
    setTouchType(TOUCH_NONE, false);
    engine::Director::getInstance()->replaceScene(std::move(next), kFadeSeconds, engine::Color3B(0, 0, 0));
}
