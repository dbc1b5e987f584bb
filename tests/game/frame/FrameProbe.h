// Small stand-ins shared by the frame's tests: a touch layer that writes down which
// handlers ran, and a scene holding one.
#pragma once

#include <string>
#include <vector>

#include "game/scenes/common/TouchLayer.h"

namespace frametest {

// Overrides only the began and the multi-touch began handlers, so the others are
// the base's no-ops; `log` names what ran.
class Probe : public TouchLayer {
public:
    bool onTouchBegan(engine::input::Touch* t, engine::input::Event* e) override {
        log.push_back(name + " began");
        return claim && TouchLayer::onTouchBegan(t, e);
    }
    void onTouchEnded(engine::input::Touch*, engine::input::Event*) override { log.push_back(name + " ended"); }
    void onTouchesBegan(const std::vector<engine::input::Touch*>& t, engine::input::Event*) override {
        log.push_back(name + " touches began " + std::to_string(t.size()));
    }
    void onKeyPressed(engine::input::KeyCode, engine::input::Event*) override { log.push_back(name + " key"); }

    std::string name = "probe";
    bool claim = true;
    std::vector<std::string> log;
};

// A scene with one probe layer; `layer` points into it.
inline engine::RefPtr<engine::Scene> probeScene(Probe*& layer, const std::string& name = "probe") {
    auto probe = TouchLayer::createLayer<Probe>();
    probe->name = name;
    layer = probe.get();
    auto scene = engine::Scene::create();
    scene->addChild(probe.get());
    return scene;
}

}  // namespace frametest
