#include "DesktopGame.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>

#include "AudioOutput.h"
#include "Cloud.h"
#include "DesktopBridge.h"
#include "RaiseRequests.h"
#include "ScriptRecorder.h"
#include "Window.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/render/Renderer.h"
#include "engine/nodes/NoticeBoard.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/WriteFile.h"
#include "engine/storage/KeyValueStore.h"
#include "frontends/common/GameHost.h"
#ifdef FUWARIKA_GPU
#include "frontends/common/GpuPresenter.h"
#endif
#include "frontends/headless/GameEvents.h"
#include "frontends/headless/GameRecords.h"
#include "frontends/headless/SceneWatch.h"
#include "frontends/local/Services.h"
#include "game/app/GameApplication.h"
#include "game/app/LayerName.h"

namespace desktop {

namespace {

// Over the game when --record or --log cannot be written.
constexpr const char kNoticeLogNotWritten[] = "ログを保存できませんでした";
// Over the game when a second one was started on its folder.
constexpr const char kNoticeAlreadyOpen[] = "ゲームはすでに開いています";

constexpr intptr_t kMouse = -1;  // fingers use SDL's own ids

// A touch as the headless script and the event log write it.
headless::Touch scriptTouch(const frontend::Touch& t) {
    static constexpr headless::TouchPhase phases[] = {headless::TouchPhase::Down, headless::TouchPhase::Move,
                                                      headless::TouchPhase::Up, headless::TouchPhase::Cancel};
    return {phases[static_cast<int>(t.phase)], t.id, t.at.x, t.at.y};
}

class Game : public frontend::Presenter {
public:
    static constexpr double kTransferSeconds = 15, kQuitSeconds = 2;

    Game(const DesktopOptions& o, const std::string& lockKey)
        : options_(o),
          raiseRequests_(lockKey),
          host_({.resources = o.resources, .dataDir = o.dataDir, .localServices = true, .pauseSign = true}) {}

    int run() {
        std::string error;
        if (options_.gpu && !openGpu(error))
            std::fprintf(stderr, "fuwarika: no GPU drawing (%s); drawing on the CPU\n", error.c_str());
        if (!gpu_ && !window_.open(options_, false, error)) {
            std::fprintf(stderr, "fuwarika: cannot open the window: %s\n", error.c_str());
            return 1;
        }
        if (options_.verbose) {
            std::printf("fuwarika: renderer %s\n", gpu_ ? ("gl: " + gpuName_).c_str() : "cpu");
            std::fflush(stdout);
        }
        window_.setIcon(options_.resources + "/icons/fuwarika_128.png");
        if (!start(error)) {
            std::fprintf(stderr, "fuwarika: %s\n", error.c_str());
            return 2;  // a --record or --log that cannot be used, as a bad option is
        }
        loop();
        const headless::Json final = headless::finalRecord(steps_);
        if (recorder_.isOpen()) recorder_.finish(final.dump());
        if (events_) {
            log_.settle(true);
            log_.raw(final);
        }
        noteFailedWrites();
        scenes_.detach();
        host_.stop();
        // What the last save sent may still be on its way: a moment for it (else it goes next time).
        if (cloud_) cloud_->settle(kQuitSeconds);
        audio_.close();
        // A bug report that could not be written whole must not pass for one.
        return failedWrites_.empty() ? 0 : 1;
    }

    void present(const frontend::Frame& frame) override {
        window_.present(picture_.compose(frame), frame.view->getViewportRect());
    }

private:
    engine::Director& director() { return host_.director(); }

    // A window with an OpenGL ES 2 context and the GPU's presenter on it.
    bool openGpu(std::string& error) {
#ifndef FUWARIKA_GPU
        error = "built without OpenGL ES";
        return false;
#else
        if (!window_.open(options_, true, error)) return false;
        gpu_ = std::make_unique<frontend::GpuPresenter>(host_.context().get<engine::render::Renderer>(),
                                                        [this] { window_.swap(); });
        if (gpu_->ready()) {
            gpuName_ = gpu_->description();
            return true;
        }
        error = gpu_->why();
        gpu_.reset();
        window_.close();
        return false;
#endif
    }
    local::Services& services() { return *host_.services(); }

    bool start(std::string& error) {
        if (!options_.log.empty()) {
            if (!log_.open(options_.log, options_.force, error)) {
                error = "cannot write the log " + options_.log + ": " + error;
                return false;
            }
            events_ = std::make_unique<headless::GameEvents>(host_.context(), log_);
        }
        audio_.open(&host_.mixer());
        scenes_.attach(director(), [this](const char* event, engine::Scene* scene) {
            if (events_) events_->scene(event, scene);
            if (!options_.verbose || std::string(event) != "entered") return;
            std::printf("fuwarika: frame %" PRIu64 " scene %s\n", director().getTotalFrames(),
                        layerName(scene).c_str());
            std::fflush(stdout);
        });
        if (!options_.server.empty()) takePart();
        frontend::GameStart start;
        start.watch = cloud_.get();
        // A recorded session needs its seed, so it is fixed (to the time, as the logo would).
        start.seed = options_.seed;
        if (!options_.record.empty() && !start.seed) start.seed = static_cast<unsigned>(std::time(nullptr));
        if (!options_.record.empty() &&
            !recorder_.open(options_.record, options_.force, *start.seed, options_.host,
                            host_.context().get<engine::storage::KeyValueStore>().values(), error))
            return false;
        // Two spellings of one file (with --force the second open empties the first).
        if (recorder_.isOpen() && events_ && engine::platform::sameFile(recorder_.descriptor(), log_.descriptor())) {
            error = "--record and --log name the same file";
            return false;
        }
        start.surface = window_.drawableSize();
        start.drawnAtSurface = gpu_ != nullptr;
        start.host = std::make_unique<DesktopBridge>(options_.host, options_.verbose, options_.resources);
        if (events_) {
            start.wrapAudio = [this](auto audio) { return events_->recordAudio(std::move(audio)); };
            start.wrapBridge = [this](auto bridge) { return events_->observeBridge(std::move(bridge)); };
        }
        // What the game hears is written down first wherever the session is kept.
        host_.onTouch = [this](const frontend::Touch& touch) {
            recorder_.command(scriptTouch(touch));
            if (events_) events_->touch(scriptTouch(touch));
        };
        host_.onBackground = [this](bool background) { noteBackground(background); };
        host_.onFrame = [this] { frameDone(); };
        host_.setPresenter(gpu_ ? static_cast<frontend::Presenter*>(gpu_.get()) : this);
        host_.start(std::move(start));
        return true;
    }

    // The online service: the journal of every session, everyone's boards, and a
    // transfer code taken before the game starts (a wait of seconds at most, before
    // any frame; the outcome is told over the game).
    void takePart() {
        cloud_ = std::make_unique<online::Cloud>(online::CloudSettings{options_.dataDir, options_.server},
                                                 online::makeHttp(options_.server));
        if (options_.transfer.empty()) return;
        bool done = false, taken = false;
        std::string why;
        cloud_->redeem(options_.transfer, [&](bool ok, const std::string& w) {
            done = true;
            taken = ok;
            why = w;
        });
        cloud_->settle(kTransferSeconds);
        if (!done) why = "サーバーにつながりません";
        std::printf(
            "fuwarika: transfer %s%s\n",
            taken ? "taken: this computer plays the carried profile now" : "not taken: ", taken ? "" : why.c_str());
        std::fflush(stdout);
        if (auto* services = host_.services()) services->notify(taken ? "引き継ぎが完了しました" : why);
    }

    void noteBackground(bool background) {
        recorder_.command(headless::Lifecycle{background});
        if (events_) events_->lifecycle(background);
        if (!options_.verbose) return;
        std::printf("fuwarika: frame %ld %s%s\n", steps_, background ? "background" : "foreground",
                    host_.away()              ? " (paused)"
                    : services().screenOpen() ? " (service screen)"
                                              : "");
        std::fflush(stdout);
    }

    // After each game frame, before the services' frame.
    void frameDone() {
        recorder_.frame();
        ++steps_;
        if (events_) {
            events_->frameDone();
            log_.setFrame(steps_ + 1);
            log_.settle(false);
        }
        noteFailedWrites();
    }

    // A recording or a log that cannot be written (a full disk) is said at once, on
    // the console and over the game; the game goes on, and ends with exit status 1.
    void noteFailedWrites() {
        for (const std::string* failure : {&recorder_.failure(), &log_.failure()}) {
            if (failure->empty() || failedWrites_.count(*failure)) continue;
            failedWrites_.insert(*failure);
            std::fprintf(stderr, "fuwarika: %s; the session goes on without it\n", failure->c_str());
            if (auto* notices = host_.context().find<engine::nodes::NoticeBoard>()) notices->post(kNoticeLogNotWritten);
        }
    }

    // A press, a drag or a lift of one pointer, in drawable pixels.
    void pointer(frontend::Phase phase, intptr_t platformId, engine::Vec2 pixel) {
        if (phase == frontend::Phase::Down && host_.away()) {
            // The click that brings the window back only resumes: it never reaches the game.
            host_.swallow(platformId);
            host_.setAway(false);
            return;
        }
        host_.touch(phase, platformId, pixel);
    }

    bool handle(const SDL_Event& e) {
        using frontend::Phase;
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? Phase::Down : Phase::Up, kMouse,
                        window_.toPixels(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer(Phase::Move, kMouse, window_.toPixels(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const engine::Size d = window_.drawableSize();
                const Phase phase = e.type == SDL_FINGERDOWN     ? Phase::Down
                                    : e.type == SDL_FINGERMOTION ? Phase::Move
                                                                 : Phase::Up;
                pointer(phase, static_cast<intptr_t>(e.tfinger.fingerId),
                        {e.tfinger.x * d.width, e.tfinger.y * d.height});
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat) host_.setAway(false);  // any key also brings the game back
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        host_.cancelTouches();
                        host_.setAway(true);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        host_.view()->setFrameSize(window_.drawableSize());
                        if (gpu_) host_.fitPictures(host_.view()->getScale());
                        break;
                    default: break;
                }
                break;
            default: break;
        }
        return true;
    }

    // Another game was started on this folder and asked us to show ourselves.
    void comeForward() {
        window_.raise();
        if (auto* notices = host_.context().find<engine::nodes::NoticeBoard>()) notices->post(kNoticeAlreadyOpen);
        if (!options_.verbose) return;
        std::printf("fuwarika: raised by a second game on this folder\n");
        std::fflush(stdout);
    }

    // With --verbose, each banner as it comes (the window tests wait for it).
    void noteBanner() {
        const bool showing = services().banner().showing();
        if (showing && !bannerNoted_ && options_.verbose) {
            std::printf("fuwarika: banner %s\n", services().banner().text().c_str());
            std::fflush(stdout);
        }
        bannerNoted_ = showing;
    }

    void loop() {
        long frames = 0;
        const double nanosPerTick = 1e9 / double(SDL_GetPerformanceFrequency());
        bool running = true;
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) running = running && handle(e);
            const int due = host_.framesDue(int64_t(double(SDL_GetPerformanceCounter()) * nanosPerTick));
            int ran = 0;
            for (; ran < due && running; ++ran) {
                host_.runFrame();
                noteBanner();
                if (director().isAnimating()) ++frames;
                if (options_.frames && frames >= *options_.frames) running = false;
            }
            if (ran > 0) host_.present();
            else SDL_Delay(1);
            if (raiseRequests_.asked()) comeForward();
        }
    }

    DesktopOptions options_;
    RaiseRequests raiseRequests_;
    Window window_;
    std::unique_ptr<online::Cloud> cloud_;  // the online service; outlives the game the host runs
    frontend::GameHost host_;
    AudioOutput audio_;                             // pulls the host's mixer, so it closes first
    headless::EventLog log_;                        // --log
    std::unique_ptr<headless::GameEvents> events_;  // logging to it; gone before the game
    headless::SceneWatch scenes_;
    ScriptRecorder recorder_;
    frontend::SoftwareFrame picture_;
#ifdef FUWARIKA_GPU
    std::unique_ptr<frontend::GpuPresenter> gpu_;  // drawing with the window's GL context, gone before it
#else
    std::unique_ptr<frontend::Presenter> gpu_;
#endif
    std::string gpuName_;
    long steps_ = 0;
    bool bannerNoted_ = false;
    std::set<std::string> failedWrites_;  // each said once
};

}  // namespace

int runDesktopGame(const DesktopOptions& options) {
    // Only drivers that show a window: when the display can't be reached SDL would
    // fall back to its offscreen one, and the game would run unseen. A driver the
    // user names in SDL_VIDEODRIVER wins over this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "fuwarika: no display to open a window on (%s)\n", SDL_GetError());
        return 2;
    }
    // One game per data folder: a second one shows the first and says so.
    const engine::platform::FolderLock lock(options.dataDir);
    if (!lock.held()) {
        const bool shown = lock.heldByAnother() && RaiseRequests::ask(lock.key());
        std::fprintf(stderr, "fuwarika: %s%s\n", lock.error().c_str(), shown ? "; it is brought to the front" : "");
        // Started from a menu there is no console to read: a box says it, unless
        // the first game came to the front to say it itself.
        if (!shown) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "fuwarika", lock.error().c_str(), nullptr);
        SDL_Quit();
        return 2;
    }
    std::printf("fuwarika: playing; saves in %s\n", options.dataDir.c_str());
    std::fflush(stdout);
    // One report per physical press: no touches turned into mouse events or back.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    int rc = Game(options, lock.key()).run();  // the window and the context are gone before SDL
    SDL_Quit();
    return rc;
}

}  // namespace desktop
