// The base of every scene layer of the game: it chooses how the layer hears
// touches (none, one at a time, all at once), switches key input, and makes the
// game's one scene change, a 0.3 s fade through black. It holds no game rule.
#pragma once

#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/EventListener.h"

class TouchLayer : public engine::Layer {
public:
    enum TOUCH_TYPE : int {
        TOUCH_NONE = 0,    // touches off
        TOUCH_SINGLE = 1,  // each finger on its own, through the single-touch handlers
        TOUCH_MULTI = 2,   // all fingers of an event together, through the multi-touch handlers
    };

    static constexpr float kFadeSeconds = 0.3f;

    // The engine layer's own set-up, nothing more.
    bool init() override;

    // Claims every touch; the rest of the handlers do nothing until a scene
    // overrides them (they are called virtually through the listener).
    bool onTouchBegan(engine::input::Touch* touch, engine::input::Event* event) override;
    void onTouchMoved(engine::input::Touch* touch, engine::input::Event* event) override;
    void onTouchEnded(engine::input::Touch* touch, engine::input::Event* event) override;
    void onTouchCancelled(engine::input::Touch* touch, engine::input::Event* event) override;
    void onTouchesBegan(const std::vector<engine::input::Touch*>& touches, engine::input::Event* event) override;
    void onTouchesMoved(const std::vector<engine::input::Touch*>& touches, engine::input::Event* event) override;
    void onTouchesEnded(const std::vector<engine::input::Touch*>& touches, engine::input::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::input::Touch*>& touches, engine::input::Event* event) override;
    void onKeyPressed(engine::input::KeyCode key, engine::input::Event* event) override;
    void onKeyReleased(engine::input::KeyCode key, engine::input::Event* event) override;

    // Replaces the touch listener (even by one of the same type); with swallow, a
    // single touch claimed here reaches nobody below. Any unknown type: touches off.
    void setTouchType(TOUCH_TYPE type, bool swallow);
    // Replaces the key listener; off removes it.
    void setKeyInput(bool on);
    // Touches off, then a 0.3 s fade through black to `next`, which replaces the
    // running scene (the old one is released). A null scene changes nothing.
    void TransitionFade(engine::RefPtr<engine::Scene> next);

    engine::input::EventListener* getTouchListener() const { return touchListener.get(); }
    engine::input::EventListener* getKeyListener() const { return keyListener.get(); }

    // A new layer of type T after its init(); null when init() fails.
    template <class T>
    static engine::RefPtr<T> createLayer() {
        auto layer = engine::make<T>();
        return layer->init() ? layer : nullptr;
    }
    // What every createScene of the game returns: a new scene holding one new T,
    // or null when the layer could not be built.
    template <class T>
    static engine::RefPtr<engine::Scene> createSceneWith() {
        auto layer = createLayer<T>();
        if (!layer) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(layer.get());
        return scene;
    }

protected:
    engine::RefPtr<engine::input::EventListener> touchListener;
    engine::RefPtr<engine::input::EventListener> keyListener;
};
