// The blank scene every change between the game's main scenes passes through:
// the leaving scene fades to it, it shows an interstitial on every fourth arrival
// at the main menu and the first-time help before a play, result or roulette, then
// fades on to the target. It draws nothing and keeps no state of its own.
//
// Targets are built through scenes::factories() (game/scenes/SceneFactories.h).
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/scenes/common/TouchLayer.h"

class SceneChangeScene : public TouchLayer {
public:
    enum NEXT : int {
        NEXT_MAIN_MENU = 1,
        NEXT_GAME = 2,  // normal or endless, as the play status says
        NEXT_RESULT = 3,
        NEXT_MATING = 4,
        NEXT_NONE = 5,  // nothing pending
    };

    // The target of the change under way, shared by every changer.
    static NEXT pendingNext;

    // Remembers the target and fades `from` (touches off) to a new changer.
    static void nextScene(TouchLayer* from, NEXT next);
    // A new scene holding one new changer layer.
    static engine::RefPtr<engine::Scene> createScene();

    ~SceneChangeScene() override;
    // The interstitial decision on arriving for the main menu, then the per-frame
    // update starts.
    void onEnterTransitionDidFinish() override;
    // Pushes the target's first-time help once, else moves on with startNext().
    void update(float dt) override;
    bool init() override;

    // Fades to the pending target (when it is one of the four) and clears it.
    void startNext();

private:
    // The help row of the pending target: the flag index and help type, or false.
    static bool helpFor(NEXT next, int& flag, int& type);
};
