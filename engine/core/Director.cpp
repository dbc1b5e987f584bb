/*
 * Runs the frame loop and the stack of scenes, whose last entry is the top scene. Scene changes
 * asked for by callers are queued, and mainLoop applies them between the scheduler's update and
 * the drawing, so a scene is not torn down in the middle of its own update. During a fade the
 * incoming scene is already on the stack while fade_ keeps the outgoing one alive. The observer
 * hears of each scene step right after the scene itself.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/core/FrameDrawer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TimeTolerance.h"
#include "engine/core/Worker.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Log.h"

namespace engine {

// Fetching these services builds them before the director is registered with the context, so the
// context destroys the director first and its destructor can still use them.
Director::Director(Context& ctx)
    : ctx_(ctx),
      scheduler_(ctx.get<Scheduler>()),
      actionManager_(ctx.get<actions::ActionManager>()),
      dispatcher_(ctx.get<input::EventDispatcher>()) {}

// The observer and the queue go first, so teardown reports nothing and starts no new scene. A
// running fade gives up its outgoing scene here; the incoming one is ended with the stack, from
// the top down.
Director::~Director() {
    observer_ = nullptr;
    requests_.clear();
    if (fading_) {
        fading_ = false;
        RefPtr<Scene> out = std::move(fade_.outgoing);
        fade_ = Fade{};
        endScene(out.get());
    }
    while (!stack_.empty()) {
        RefPtr<Scene> top = std::move(stack_.back());
        stack_.pop_back();
        endScene(top.get());
    }
    if (overlay_) {
        overlay_->onExit();
        overlay_->cleanup();
    }
}

Director* Director::getInstance() { return &Context::current().get<Director>(); }

// Whether a scene already runs is checked when the request is applied, not here.
void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) return;
    requests_.push_back({Kind::Run, std::move(scene), 0, Color3B()});
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) return;
    requests_.push_back({Kind::Replace, std::move(scene), 0, Color3B()});
}

void Director::replaceScene(RefPtr<Scene> scene, float duration, Color3B color) {
    if (!scene) return;
    requests_.push_back({Kind::Fade, std::move(scene), duration, color});
}

void Director::pushScene(RefPtr<Scene> scene) {
    if (!scene) return;
    requests_.push_back({Kind::Push, std::move(scene), 0, Color3B()});
}

void Director::popScene() { requests_.push_back({Kind::Pop, nullptr, 0, Color3B()}); }

// A fade still in the queue counts too, so this is true from the moment replaceScene asks for one.
bool Director::isInTransition() const {
    if (fading_) return true;
    for (const Request& r : requests_) {
        if (r.kind == Kind::Fade) return true;
    }
    return false;
}

// Zero, negative, infinite and NaN values are ignored, and the old interval stays.
void Director::setAnimationInterval(double seconds) {
    if (seconds > 0 && std::isfinite(seconds)) interval_ = seconds;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size(config::kDesignWidth, config::kDesignHeight);
}

// The result ends in a slash, so a file name can be appended directly: "save" gives "save/", and
// an empty setting gives "./".
std::string Director::getWritablePath() const {
    const std::string& dir = ctx_.paths().writableDir;
    if (dir.empty()) return std::string("./");
    return dir.back() == '/' ? dir : dir + '/';
}

void Director::stopAnimation() {
    animating_ = false;
    dispatcher_.suspendInput();
}

void Director::startAnimation() {
    animating_ = true;
    dispatcher_.resumeInput();
}

void Director::mainLoop(float dt) {
    // A callback that calls mainLoop again gets no nested frame.
    if (!animating_ || inLoop_) return;
    inLoop_ = true;
    ++frames_;
    if (Worker* worker = ctx_.find<Worker>()) worker->frameStarted();
    scheduler_.update(dt);
    // The fade moves before the requests are applied, so a change that waited for its end happens
    // in the same frame, and a fade that starts now is first drawn at zero elapsed time.
    advanceFade(dt);
    applyRequests();
    if (drawingEnabled_ && drawer_) drawer_->drawFrame(getShownScene(), getFadeColor(), overlay_.get());
    // Looked up again because the worker may have been built during this frame; find() does not
    // create one.
    if (Worker* worker = ctx_.find<Worker>()) worker->frameEnded();
    inLoop_ = false;
}

// The switch falls at the halfway point, where getFadeColor() is fully opaque. Null in the first
// half if the fade began with no scene running.
Node* Director::getShownScene() const {
    if (!fading_) return getRunningScene();
    if (fade_.elapsed < fade_.duration * 0.5 || !fade_.incoming) return fade_.outgoing.get();
    return fade_.incoming.get();
}

// Built on first use and sized once, from the visible size at that time. It belongs to no scene,
// so it gets its enter calls here and its exit calls in the destructor, and stays through scene
// changes.
Node* Director::getOverlayNode() {
    if (!overlay_) {
        overlay_ = Node::create();
        overlay_->setContentSize(getVisibleSize());
        overlay_->onEnter();
        overlay_->onEnterTransitionDidFinish();
    }
    return overlay_.get();
}

Color4B Director::getFadeColor() const {
    if (!fading_ || fade_.duration <= 0) return Color4B(Color3B::black(), 0);
    const double half = fade_.duration * 0.5;
    // Rises to 1 at the middle and falls back to 0. For a one-second fade, 0.25 s gives 0.5, which
    // rounds to alpha 128; 0.5 s gives 255, and 0.75 s gives 128 again.
    double amount = fade_.elapsed < half ? fade_.elapsed / half : 1.0 - (fade_.elapsed - half) / half;
    amount = std::clamp(amount, 0.0, 1.0);
    return Color4B(fade_.color, static_cast<uint8_t>(std::lround(amount * 255.0)));
}

void Director::advanceFade(float dt) {
    if (!fading_) return;
    fade_.elapsed += dt;
    if (!timeReached(fade_.elapsed, fade_.duration)) return;
    // The fade's state is cleared before any scene callback runs, so the callbacks see no fade in
    // progress. The outgoing scene is ended and released before the incoming one, entered when the
    // fade began, hears that its transition is over.
    fading_ = false;
    RefPtr<Scene> out = std::move(fade_.outgoing);
    RefPtr<Scene> in = std::move(fade_.incoming);
    fade_ = Fade{};
    endScene(out.get());
    out.reset();
    if (in && in->isRunning()) finishEntry(in.get());
}

void Director::applyRequests() {
    // A request made while a fade runs waits for its end; so does anything the
    // callbacks below ask for in this frame (it goes to the back of the queue).
    size_t n = requests_.size();
    if (n > 0 && !fading_ && !beforeSceneChange_.empty()) {
        // The tasks run once, ahead of the first request, even if that request is then refused.
        // They are moved out first, so a task that adds another leaves it for the next change.
        const auto tasks = std::move(beforeSceneChange_);
        beforeSceneChange_.clear();
        for (const auto& task : tasks) task();
    }
    // A fade that starts here stops the loop: with three requests and a lasting fade first, the
    // other two stay queued until it ends.
    while (n-- > 0 && !requests_.empty() && !fading_) {
        Request r = std::move(requests_.front());
        requests_.pop_front();
        apply(r);
    }
}

void Director::notify(SceneEvent event, Scene* scene) {
    if (!observer_) return;
    SceneObserver o = observer_;  // it may replace itself
    o(event, scene);
}

void Director::enter(Scene* scene) {
    scene->onEnter();
    notify(SceneEvent::Enter, scene);
}

void Director::finishEntry(Scene* scene) {
    scene->onEnterTransitionDidFinish();
    notify(SceneEvent::EnterTransitionDidFinish, scene);
}

void Director::startExit(Scene* scene) {
    scene->onExitTransitionDidStart();
    notify(SceneEvent::ExitTransitionDidStart, scene);
}

// Null is allowed. onExit goes only to a running scene, but cleanup is called either way.
void Director::endScene(Scene* scene) {
    if (!scene) return;
    if (scene->isRunning()) {
        scene->onExit();
        notify(SceneEvent::Exit, scene);
    }
    scene->cleanup();
}

void Director::apply(Request& r) {
    switch (r.kind) {
        case Kind::Run:
            if (!stack_.empty()) {
                log::error("engine", "runWithScene: a scene already runs; use replaceScene");
                return;
            }
            [[fallthrough]];
        case Kind::Push: {
            // The scene below is suspended, not exited, which is why Pop only lifts the suspension
            // and sends it no new onEnter.
            if (!stack_.empty()) stack_.back()->setSuspendedRecursive(true);
            stack_.push_back(r.scene);
            enter(r.scene.get());
            finishEntry(r.scene.get());
            return;
        }
        case Kind::Pop: {
            // The last scene can't be popped, so stack_.back() below is valid after the pop.
            if (stack_.size() < 2) {
                log::error("engine", "popScene: no scene below the running one");
                return;
            }
            RefPtr<Scene> top = std::move(stack_.back());
            stack_.pop_back();
            startExit(top.get());
            endScene(top.get());
            stack_.back()->setSuspendedRecursive(false);
            return;
        }
        case Kind::Replace: {
            // Replace swaps the top scene alone, and those beneath it stay. The old scene has
            // fully exited before the new one enters.
            RefPtr<Scene> old;
            if (!stack_.empty()) {
                old = std::move(stack_.back());
                stack_.pop_back();
                startExit(old.get());
                endScene(old.get());
            }
            stack_.push_back(r.scene);
            enter(r.scene.get());
            finishEntry(r.scene.get());
            return;
        }
        case Kind::Fade: {
            RefPtr<Scene> old;
            if (!stack_.empty()) {
                old = std::move(stack_.back());
                stack_.pop_back();
            }
            stack_.push_back(r.scene);
            fading_ = true;
            // Set before the callbacks below, so they already see the transition. The old scene is
            // told that its exit begins; its onExit and cleanup wait for advanceFade, as does the
            // new scene's finishEntry.
            fade_ = Fade{old, r.scene, r.duration, 0.0, r.color};
            if (old) startExit(old.get());
            enter(r.scene.get());
            // A zero-length fade still passes through one frame's start and end.
            if (r.duration <= 0) advanceFade(0);
            return;
        }
    }
}

}  // namespace engine
