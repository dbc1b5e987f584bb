// The first scene of every run: the maker's logo on white, then, once it is fully
// shown, everything loaded in one step (sound, the letter sheet, the effects, the
// profile, the volumes, the random seed) and a direct fade to the main menu.
// It takes no touches and is never shown again.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/scenes/common/TouchLayer.h"

class LogoScene : public TouchLayer {
public:
    // The background fades in over this long; the logo waits as long, then fades in.
    static constexpr float kFadeInSeconds = 0.5f;

    // A new scene holding one new logo layer; null when the build fails.
    static engine::RefPtr<engine::Scene> createScene();

    ~LogoScene() override;
    // The white background and the logo with their timeline.
    bool init() override;

    // Runs once, when the logo is fully shown: the sound manager, "Moji.plist",
    // the eight effects, the profile, the status reset, the volumes, the move on
    // (next frame), the seed.
    void loadResources();
    // Fades straight to a freshly built main menu.
    void moveOn();
};
