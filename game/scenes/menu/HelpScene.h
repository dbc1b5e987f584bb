// The help pictures: one picture pushed as a scene of its own before a first play,
// result or roulette (types 0 to 3), or the four-page guide laid over the main menu
// (type 4). A touch turns the page or closes; nothing under the help hears touches
// while it is up. It changes no game state.
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/scenes/common/TouchLayer.h"

class HelpScene : public TouchLayer {
public:
    static constexpr int kGuide = 4;  // the menu's four-page guide
    static constexpr int kLastPage = 3;

    // A new scene holding one new help layer showing help `type`; null on failure.
    static engine::RefPtr<engine::Scene> createScene(int type);

    ~HelpScene() override;
    // The touch layer's set-up; nothing is shown until setHelp.
    bool init() override;
    // Every touch is claimed and swallowed from here on.
    void onEnterTransitionDidFinish() override;
    // Turns the guide's page, closes it after the last, or closes a single picture.
    void onTouchEnded(engine::input::Touch* touch, engine::input::Event* event) override;

    // Chooses what is shown: 0 to 3 a single picture, 4 the guide from page 0;
    // anything else shows nothing.
    void setHelp(int type);
    // Shows picture n ("Help/Help_%02d.png") unfolding vertically, as "HELP_IMG".
    void setHelpImage(int n);

    int32_t helpType = -1;
    int32_t page = 0;

private:
    // Set by the touch that closes; later touches are still swallowed but ignored.
    bool closing_ = false;
};
