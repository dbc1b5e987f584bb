/*
 * Passes the director's scene events on as named reports and keeps the state behind `entered()`,
 * from `attach` until `detach`.
 */
#include "SceneWatch.h"

namespace headless {

void SceneWatch::attach(engine::Director& director, Report report) {
    director_ = &director;
    director.setSceneObserver([this, report](engine::SceneEvent event, engine::Scene* scene) {
        switch (event) {
            case engine::SceneEvent::Enter:
                last_ = scene;
                entered_ = false;
                report("enter", scene);
                break;
            case engine::SceneEvent::EnterTransitionDidFinish:
                // A late finish from an earlier scene is reported but must not mark the newest one
                // as entered.
                if (scene == last_) entered_ = true;
                report("entered", scene);
                break;
            case engine::SceneEvent::Exit: report("exit", scene); break;
            case engine::SceneEvent::ExitTransitionDidStart: break;
        }
    });
}

// The observer captures `this`, so detach before the watch is destroyed.
void SceneWatch::detach() {
    if (director_) director_->setSceneObserver(nullptr);
    director_ = nullptr;
}

}  // namespace headless
