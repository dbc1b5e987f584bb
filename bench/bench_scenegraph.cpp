// How long the engine's own frame work takes for a busy scene: 300 nodes each
// running a spawn of eased moves, scales and fades in a repeating sequence (about
// twice the confetti the result screen keeps alive), 300 per-frame updates, and a
// touch dispatched every frame through 10 listeners. No drawing. Prints the mean
// microseconds per frame; a 60 Hz frame has 16667.
#include <chrono>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"

using namespace engine;
using namespace engine::actions;

namespace {
struct Piece : Node {
    float phase = 0;
    void update(float dt) override { phase += dt; }
};
}  // namespace

int main() {
    HeadlessDriver driver;
    auto scene = Scene::create();
    for (int i = 0; i < 300; ++i) {
        auto p = make<Piece>();
        p->setPosition(i % 640, i * 3 % 960);
        p->setContentSize({20, 20});
        scene->addChild(p.get(), i % 7);
        p->scheduleUpdate();
        auto cycle = Sequence::create(
            Spawn::create(EaseElasticOut::create(ScaleTo::create(0.5f, 1.5f), 0.3f),
                          EaseOut::create(MoveBy::create(0.5f, {10, 20}), 2), FadeOut::create(0.5f)),
            Spawn::create(ScaleTo::create(0.25f, 1), FadeIn::create(0.25f), MoveBy::create(0.25f, {-10, -20})));
        p->runAction(RepeatForever::create(cycle));
    }
    auto& dispatcher = driver.context().get<input::EventDispatcher>();
    for (int i = 0; i < 10; ++i) {
        auto l = input::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](input::Touch*, input::Event*) { return true; };
        dispatcher.addEventListenerWithSceneGraphPriority(l, scene->getChildren()[i * 30].get());
    }
    driver.director().runWithScene(scene);
    driver.step(60);  // warm up

    const int frames = 3000;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        driver.touchDown(0, {320, 480});
        driver.step();
        driver.touchUp(0, {320, 480});
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / frames;
    std::printf("frames: %d, nodes: 300, listeners: 10\n", frames);
    std::printf("scenegraph: %.1f us/frame\n", us);
    return 0;
}
