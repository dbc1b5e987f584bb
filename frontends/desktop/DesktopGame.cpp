#include "DesktopGame.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <memory>

#include "AudioOutput.h"
#include "DesktopBridge.h"
#include "GameEvents.h"
#include "GameRecords.h"
#include "Pointers.h"
#include "SceneWatch.h"
#include "ScriptRecorder.h"
#include "Window.h"
#include "engine/core/Context.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/LayerName.h"
#include "game/app/RandomSeed.h"
#include "game/app/StartHook.h"
#include "Compose.h"
#include "PauseSign.h"
#include "Services.h"
#include "ServicesBridge.h"

namespace desktop {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFramesPerWake = 4;  // a stall never fast-forwards a play

class Game {
public:
    explicit Game(const DesktopOptions& o) : options_(o), services_(o.dataDir) {}

    int run() {
        std::string error;
        if (!window_.open(options_, error)) {
            std::fprintf(stderr, "fuwarika: cannot open the window: %s\n", error.c_str());
            return 1;
        }
        window_.setIcon(options_.resources + "/icons/fuwarika_128.png");
        if (!start(error)) {
            std::fprintf(stderr, "fuwarika: %s\n", error.c_str());
            return 1;
        }
        loop();
        const headless::Json final = headless::finalRecord(steps_);
        if (recorder_.isOpen()) recorder_.finish(final.dump());
        if (events_) {
            log_.settle(true);
            log_.raw(final);
        }
        scenes_.detach();
        app_.reset();
        audio_.close();
        return 0;
    }

private:
    engine::Director& director() { return ctx_.get<engine::Director>(); }
    engine::View& view() { return *director().getOpenGLView(); }

    bool start(std::string& error) {
        ctx_.paths().assetRoot = options_.resources;
        ctx_.paths().writableDir = options_.dataDir;
        if (!options_.log.empty()) {
            if (!log_.open(options_.log)) {
                error = "cannot write the log " + options_.log;
                return false;
            }
            events_ = std::make_unique<headless::GameEvents>(ctx_, log_);
        }
        auto mixer = std::make_unique<engine::audio::Mixer>();
        audio_.open(mixer.get());
        ctx_.setAudio(events_ ? events_->recordAudio(std::move(mixer)) : std::move(mixer));
        std::unique_ptr<engine::platform::NativeBridge> bridge = std::make_unique<local::ServicesBridge>(
            std::make_unique<DesktopBridge>(options_.host, options_.verbose), services_);
        ctx_.setBridge(events_ ? events_->observeBridge(std::move(bridge)) : std::move(bridge));
        renderer_ = &ctx_.get<engine::render::Renderer>();
        pause_ = std::make_unique<local::PauseSign>();
        scenes_.attach(director(), [this](const char* event, engine::Scene* scene) {
            if (events_) events_->scene(event, scene);
            if (!options_.verbose || std::string(event) != "entered") return;
            std::printf("fuwarika: frame %" PRIu64 " scene %s\n", director().getTotalFrames(),
                        layerName(scene).c_str());
            std::fflush(stdout);
        });
        // A recorded session needs its seed, so it is fixed (to the time, as the logo would).
        std::optional<unsigned> seed = options_.seed;
        if (!options_.record.empty() && !seed) seed = static_cast<unsigned>(std::time(nullptr));
        if (!options_.record.empty() && !recorder_.open(options_.record, *seed, options_.host,
                                                        ctx_.get<engine::storage::KeyValueStore>().values(), error))
            return false;
        setFixedRandomSeed(seed);

        // The window's view exists before launching, so the game keeps it.
        director().setOpenGLView(engine::View::create("fuwarika"));
        view().setFrameSize(window_.drawableSize());
        app_ = startGame();
        app_->run();
        return true;
    }

    // The game is in the background while the window is away or a service screen is up.
    void syncBackground() {
        const bool background = paused_ || services_.screenOpen();
        if (background == background_) return;
        background_ = background;
        recorder_.command(headless::Lifecycle{background});
        if (events_) events_->lifecycle(background);
        if (options_.verbose) {
            std::printf("fuwarika: frame %ld %s%s\n", steps_, background ? "background" : "foreground",
                        paused_                  ? " (paused)"
                        : services_.screenOpen() ? " (service screen)"
                                                 : "");
            std::fflush(stdout);
        }
        if (background) app_->enterBackground();
        else app_->enterForeground();
    }

    // A press, a drag or a lift of one pointer, in drawable pixels.
    void pointer(Pointers::Phase phase, intptr_t platformId, engine::Vec2 pixel) {
        const engine::Vec2 point = view().pixelToDesign(pixel);
        if (phase == Pointers::Down) {
            if (paused_) {
                // The click that brings the window back only resumes: it never reaches the game.
                paused_ = false;
                pointers_.swallow(platformId);
                return;
            }
            if (services_.screenOpen()) {
                pointers_.swallow(platformId);
                services_.tap(point);
                return;
            }
            if (!view().getViewportRect().containsPoint(pixel)) return;  // the border is outside the game
        }
        if (auto touch = pointers_.route(phase, platformId, point)) send(*touch);
    }

    // A touch to the game, written down first wherever the session is kept.
    void send(const headless::Touch& touch) {
        recorder_.command(touch);
        if (events_) events_->touch(touch);
        Pointers::deliver(ctx_, touch);
    }

    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? Pointers::Down : Pointers::Up, Pointers::kMouse,
                        window_.toPixels(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer(Pointers::Move, Pointers::kMouse, window_.toPixels(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const engine::Size d = window_.drawableSize();
                auto phase = e.type == SDL_FINGERDOWN     ? Pointers::Down
                             : e.type == SDL_FINGERMOTION ? Pointers::Move
                                                          : Pointers::Up;
                pointer(phase, static_cast<intptr_t>(e.tfinger.fingerId),
                        {e.tfinger.x * d.width, e.tfinger.y * d.height});
                break;
            }
            case SDL_KEYDOWN:
                if (paused_ && !e.key.repeat) paused_ = false;  // any key also brings the game back
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        paused_ = true;
                        for (const headless::Touch& cancel : pointers_.cancelAll()) send(cancel);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: view().setFrameSize(window_.drawableSize()); break;
                    default: break;
                }
                break;
            default: break;
        }
        return true;
    }

    // With --verbose, each banner as it comes (the window tests wait for it).
    void noteBanner() {
        const bool showing = services_.banner().showing();
        if (showing && !bannerNoted_ && options_.verbose) {
            std::printf("fuwarika: banner %s\n", services_.banner().text().c_str());
            std::fflush(stdout);
        }
        bannerNoted_ = showing;
    }

    void present() {
        std::vector<engine::Node*> layers = services_.layers();
        layers.push_back(paused_ ? pause_->root() : nullptr);
        window_.present(local::drawOver(renderer_->framebuffer(), layers, shown_), view().getViewportRect());
    }

    void loop() {
        long frames = 0;
        Uint64 last = SDL_GetPerformanceCounter();
        const double tick = 1.0 / double(SDL_GetPerformanceFrequency());
        double owed = 0;
        bool running = true;
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                running = running && handle(e);
                syncBackground();
            }
            Uint64 now = SDL_GetPerformanceCounter();
            owed += double(now - last) * tick;
            last = now;
            int ran = 0;
            while (owed >= kFrame && ran < kMaxFramesPerWake && running) {
                director().mainLoop(float(kFrame));
                recorder_.frame();
                ++steps_;
                if (events_) {
                    events_->frameDone();
                    log_.setFrame(steps_ + 1);
                    log_.settle(false);
                }
                services_.tick();
                noteBanner();
                owed -= kFrame;
                ++ran;
                if (director().isAnimating()) ++frames;
                if (options_.frames && frames >= *options_.frames) running = false;
            }
            if (ran == kMaxFramesPerWake) owed = 0;
            if (ran > 0) present();
            else SDL_Delay(1);
        }
    }

    DesktopOptions options_;
    Window window_;
    AudioOutput audio_;
    engine::Context ctx_;
    local::Services services_;
    headless::EventLog log_;                        // --log
    std::unique_ptr<headless::GameEvents> events_;  // logging to it; gone before the context
    headless::SceneWatch scenes_;
    std::unique_ptr<local::PauseSign> pause_;  // made once the assets are known
    Pointers pointers_;
    ScriptRecorder recorder_;
    engine::render::Renderer* renderer_ = nullptr;
    engine::render::Image shown_;
    std::unique_ptr<GameApplication> app_;
    long steps_ = 0;
    bool paused_ = false;
    bool background_ = false;
    bool bannerNoted_ = false;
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
    std::printf("fuwarika: playing; saves in %s\n", options.dataDir.c_str());
    std::fflush(stdout);
    // One report per physical press: no touches turned into mouse events or back.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    int rc = Game(options).run();  // the window and the context are gone before SDL
    SDL_Quit();
    return rc;
}

}  // namespace desktop
