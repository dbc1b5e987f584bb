// The director owns the frame loop and the scenes: run, replace (at once or with a
// fade through a colour), push and pop. One mainLoop(dt) is one frame: the
// scheduler (actions, then updates, then timers), then the scene change asked for,
// then the drawing. It never decides what a scene shows.
//
// Above every scene and the fade it keeps one overlay: a node tree for what belongs
// to no scene (notices). It runs from the start, is never paused by pushScene, and
// takes no touches or keys (the dispatcher only looks into the running scene).
//
// A fade of d seconds starts in the frame that applies it: the outgoing scene gets
// onExitTransitionDidStart, the incoming one onEnter; both update until the fade
// ends, d seconds later (frame ceil(d*60) after the start at 1/60 s); then the
// outgoing one gets onExit and is released, and the incoming one gets
// onEnterTransitionDidFinish. From the request to the end no touch or key event is
// delivered (see isInTransition).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Context.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

namespace engine {

class FrameDrawer;
class Scheduler;
namespace actions {
class ActionManager;
}
namespace input {
class EventDispatcher;
}

// The scene-level running callbacks the director sends, for whoever follows the
// scene flow (the headless runner's log).
enum class SceneEvent { Enter, EnterTransitionDidFinish, ExitTransitionDidStart, Exit };

class Director : public Service {
public:
    using SceneObserver = std::function<void(SceneEvent event, Scene* scene)>;

    explicit Director(Context& ctx);
    ~Director() override;

    // The director of the current engine context.
    static Director* getInstance();

    // ---- scenes (all take effect in step 3 of the next frame, in call order) ----
    // The first scene; refused when a scene already runs.
    void runWithScene(RefPtr<Scene> scene);
    // Replaces the running scene at once; the old one exits and is released.
    void replaceScene(RefPtr<Scene> scene);
    // Replaces it through a fade of `duration` seconds via `color`.
    void replaceScene(RefPtr<Scene> scene, float duration, Color3B color);
    // Puts a scene on top; the one below is paused (no updates, actions, touches).
    void pushScene(RefPtr<Scene> scene);
    // Removes the top scene and resumes the one below; ignored with only one.
    void popScene();

    // Runs task once, as the next scene change takes effect (before it does): what
    // must change between scenes, never within one (the picture set taken up late).
    void atNextSceneChange(std::function<void()> task) { beforeSceneChange_.push_back(std::move(task)); }

    // The scene that takes input now (during a fade: the incoming one).
    Scene* getRunningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    size_t getSceneStackSize() const { return stack_.size(); }
    // True from a fade request until its end.
    bool isInTransition() const;

    // ---- the frame --------------------------------------------------------------
    // One frame of dt seconds; does nothing while the animation is stopped.
    void mainLoop(float dt);
    // Frames run (stopped frames do not count).
    uint64_t getTotalFrames() const { return frames_; }
    // The frame loop stops while the app is in the background, and input with it:
    // the dispatcher drops what arrives meanwhile and, at the start, cancels the
    // fingers still down from before.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }

    // ---- drawing ------------------------------------------------------------------
    void setFrameDrawer(FrameDrawer* drawer) { drawer_ = drawer; }
    FrameDrawer* getFrameDrawer() const { return drawer_; }
    void setDrawingEnabled(bool on) { drawingEnabled_ = on; }
    bool isDrawingEnabled() const { return drawingEnabled_; }
    // What the last frame showed: the scene and the fade colour over it (alpha 0
    // when no fade runs).
    Node* getShownScene() const;
    Color4B getFadeColor() const;
    // The overlay's root, drawn above the scene and the fade; a full-screen node at
    // the origin. Made on first use; lives as long as the director.
    Node* getOverlayNode();

    // ---- view and screen ------------------------------------------------------------
    void setOpenGLView(RefPtr<View> view) { view_ = std::move(view); }
    View* getOpenGLView() const { return view_.get(); }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    // The design size when a view exists, else the game's 640x960.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getVisibleSize(); }
    // The writable directory, ending in '/'.
    std::string getWritablePath() const;

    // Told after each scene callback the director sends (null: nobody). Not told
    // while the director itself is torn down.
    void setSceneObserver(SceneObserver observer) { observer_ = std::move(observer); }

    Scheduler& getScheduler() const { return scheduler_; }
    actions::ActionManager& getActionManager() const { return actionManager_; }
    input::EventDispatcher& getEventDispatcher() const { return dispatcher_; }

private:
    enum class Kind { Run, Replace, Fade, Push, Pop };
    struct Request {
        Kind kind;
        RefPtr<Scene> scene;
        float duration = 0;
        Color3B color;
    };
    struct Fade {
        RefPtr<Scene> outgoing;
        RefPtr<Scene> incoming;
        double duration = 0;
        double elapsed = 0;
        Color3B color;
    };
    void advanceFade(float dt);
    void applyRequests();
    void apply(Request& r);
    void endScene(Scene* scene);
    void enter(Scene* scene);
    void finishEntry(Scene* scene);
    void startExit(Scene* scene);
    void notify(SceneEvent event, Scene* scene);

    Context& ctx_;
    Scheduler& scheduler_;
    actions::ActionManager& actionManager_;
    input::EventDispatcher& dispatcher_;
    std::vector<RefPtr<Scene>> stack_;
    std::deque<Request> requests_;
    bool fading_ = false;
    Fade fade_;
    RefPtr<View> view_;
    RefPtr<Node> overlay_;
    FrameDrawer* drawer_ = nullptr;
    SceneObserver observer_;
    std::vector<std::function<void()>> beforeSceneChange_;
    bool drawingEnabled_ = true;
    bool displayStats_ = false;
    bool animating_ = true;
    double interval_ = 1.0 / config::kFramesPerSecond;
    uint64_t frames_ = 0;
    bool inLoop_ = false;
};

}  // namespace engine
