#include "DesktopGame.h"

#include <SDL.h>
#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "AudioOutput.h"
#include "DesktopBridge.h"
#include "engine/core/Context.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "game/app/RandomSeed.h"
#include "game/app/StartHook.h"
#include "game/scenes/common/TouchLayer.h"

namespace desktop {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFramesPerWake = 4;  // a stall never fast-forwards a play
constexpr intptr_t kMouseId = -1;     // fingers use SDL's own ids

std::string layerName(engine::Scene* scene) {
    if (!scene) return "none";
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<TouchLayer*>(child.get())) {
            int status = 0;
            char* plain = abi::__cxa_demangle(typeid(*layer).name(), nullptr, nullptr, &status);
            std::string name = status == 0 && plain ? plain : typeid(*layer).name();
            std::free(plain);
            return name;
        }
    }
    return "Scene";
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    ~Window() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// The window's starting size: about 80 % of the display's height, portrait.
void startSize(const DesktopOptions& o, int& w, int& h) {
    float scale = o.scale;
    if (scale <= 0) {
        SDL_DisplayMode mode;
        scale = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? 0.8f * mode.h / 960.0f : 0.75f;
    }
    w = static_cast<int>(640 * scale + 0.5f);
    h = static_cast<int>(960 * scale + 0.5f);
}

class Game {
public:
    explicit Game(const DesktopOptions& o) : options_(o) {}

    int run() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "fuwarika: cannot start the window system: %s\n", SDL_GetError());
            return 1;
        }
        // One report per physical press: no touches turned into mouse events or back.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        int rc = loop();
        SDL_Quit();
        return rc;
    }

private:
    bool openWindow() {
        int w, h;
        startSize(options_, w, h);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        win_.window = SDL_CreateWindow("fuwarika", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!win_.window) return false;
        win_.renderer = SDL_CreateRenderer(win_.window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!win_.renderer) win_.renderer = SDL_CreateRenderer(win_.window, -1, 0);
        if (!win_.renderer) return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        win_.texture = SDL_CreateTexture(win_.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                         engine::render::Renderer::kWidth, engine::render::Renderer::kHeight);
        return win_.texture != nullptr;
    }

    // The view's frame is the drawable in real pixels (high-DPI screens included).
    void updateViewSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(win_.renderer, &w, &h);
        if (w > 0 && h > 0) director().getOpenGLView()->setFrameSize({float(w), float(h)});
    }

    engine::Director& director() { return ctx_->get<engine::Director>(); }

    // Window coordinates to drawable pixels.
    engine::Vec2 toPixels(float x, float y) {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(win_.window, &ww, &wh);
        SDL_GetRendererOutputSize(win_.renderer, &dw, &dh);
        return {x * float(dw) / float(ww), y * float(dh) / float(wh)};
    }

    bool insideGame(engine::Vec2 pixel) {
        return director().getOpenGLView()->getViewportRect().containsPoint(pixel);
    }

    void touch(int phase, intptr_t id, engine::Vec2 pixel) {
        auto& d = ctx_->get<engine::input::EventDispatcher>();
        std::vector<intptr_t> ids{id};
        std::vector<engine::Vec2> at{pixel};
        if (phase == 0) {
            if (!insideGame(pixel)) return;  // a press in the border is outside the game
            down_.insert(id);
            d.handleTouchesBeginPixels(ids, at);
            return;
        }
        if (!down_.count(id)) return;
        if (phase == 1) d.handleTouchesMovePixels(ids, at);
        else {
            down_.erase(id);
            if (phase == 2) d.handleTouchesEndPixels(ids, at);
            else d.handleTouchesCancelPixels(ids, at);
        }
    }

    void setBackground(bool background) {
        if (background == background_) return;
        background_ = background;
        if (background) app_->applicationDidEnterBackground();
        else app_->applicationWillEnterForeground();
    }

    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                touch(e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, kMouseId, toPixels(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                touch(1, kMouseId, toPixels(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int dw = 1, dh = 1;
                SDL_GetRendererOutputSize(win_.renderer, &dw, &dh);
                int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2;
                touch(phase, static_cast<intptr_t>(e.tfinger.fingerId), {e.tfinger.x * dw, e.tfinger.y * dh});
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST: setBackground(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED: setBackground(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: updateViewSize(); break;
                    default: break;
                }
                break;
            default: break;
        }
        return true;
    }

    void present() {
        const auto& fb = renderer_->framebuffer();
        SDL_UpdateTexture(win_.texture, nullptr, fb.data(), engine::render::Renderer::kWidth * 4);
        SDL_SetRenderDrawColor(win_.renderer, 0, 0, 0, 255);
        SDL_RenderClear(win_.renderer);
        engine::Rect vp = director().getOpenGLView()->getViewportRect();
        SDL_Rect dst{int(vp.minX() + 0.5f), int(vp.minY() + 0.5f), int(vp.size.width + 0.5f), int(vp.size.height + 0.5f)};
        SDL_RenderCopy(win_.renderer, win_.texture, nullptr, &dst);
        SDL_RenderPresent(win_.renderer);
    }

    int loop() {
        if (!openWindow()) {
            std::fprintf(stderr, "fuwarika: cannot open the window: %s\n", SDL_GetError());
            return 1;
        }
        ctx_ = std::make_unique<engine::Context>();
        ctx_->paths().assetRoot = options_.resources;
        ctx_->paths().writableDir = options_.dataDir;
        auto mixer = std::make_unique<engine::audio::Mixer>();
        audio_.open(mixer.get());
        ctx_->setAudio(std::move(mixer));
        ctx_->setBridge(std::make_unique<DesktopBridge>(options_.host));
        renderer_ = &ctx_->get<engine::render::Renderer>();
        director().setSceneObserver([this](engine::SceneEvent event, engine::Scene* scene) {
            if (event != engine::SceneEvent::EnterTransitionDidFinish) return;
            std::printf("fuwarika: frame %" PRIu64 " scene %s\n", director().getTotalFrames(), layerName(scene).c_str());
            std::fflush(stdout);
        });
        setFixedRandomSeed(options_.seed);

        // The window's view exists before launching, so the game keeps it.
        director().setOpenGLView(engine::View::create("fuwarika"));
        updateViewSize();
        app_ = startGame();
        app_->run();

        long frames = 0;
        Uint64 last = SDL_GetPerformanceCounter();
        const double tick = 1.0 / double(SDL_GetPerformanceFrequency());
        double owed = 0;
        bool running = true;
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) running = running && handle(e);
            Uint64 now = SDL_GetPerformanceCounter();
            owed += double(now - last) * tick;
            last = now;
            int ran = 0;
            while (owed >= kFrame && ran < kMaxFramesPerWake) {
                director().mainLoop(float(kFrame));
                owed -= kFrame;
                ++ran;
                if (director().isAnimating()) ++frames;
                if (options_.frames && frames >= *options_.frames) running = false;
            }
            if (ran == kMaxFramesPerWake) owed = 0;
            if (ran > 0) present();
            else SDL_Delay(1);
        }
        app_.reset();
        audio_.close();
        ctx_.reset();
        return 0;
    }

    DesktopOptions options_;
    Window win_;
    AudioOutput audio_;
    std::unique_ptr<engine::Context> ctx_;
    engine::render::Renderer* renderer_ = nullptr;
    std::unique_ptr<GameApplication> app_;
    std::set<intptr_t> down_;
    bool background_ = false;
};

}  // namespace

int runDesktopGame(const DesktopOptions& options) { return Game(options).run(); }

}  // namespace desktop
