#include "Window.h"

#include <SDL.h>

#include "DesktopGame.h"
#include "engine/core/Config.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace desktop {

namespace {

// The window's starting size: about 80 % of the display's height, portrait.
SDL_Rect startRect(const DesktopOptions& o) {
    SDL_Rect display{0, 0, 0, 0};
    const bool known = SDL_GetDisplayBounds(0, &display) == 0;
    // Fullscreen asks the window manager, and also starts as big as the display at
    // its corner, so without one the window still covers the screen.
    if (o.fullscreen && known) return display;
    float scale = o.scale;
    constexpr float width = engine::config::kDesignWidth, height = engine::config::kDesignHeight;
    if (scale <= 0) scale = known ? 0.8f * float(display.h) / height : 0.75f;
    const int w = int(width * scale + 0.5f), h = int(height * scale + 0.5f);
    return {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), w, h};
}

}  // namespace

Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::open(const DesktopOptions& o, std::string& error) {
    const SDL_Rect at = startRect(o);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    window_ = SDL_CreateWindow("fuwarika", at.x, at.y, at.w, at.h, flags);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     engine::render::Renderer::kWidth, engine::render::Renderer::kHeight);
    if (!texture_) error = SDL_GetError();
    return texture_ != nullptr;
}

void Window::setIcon(const std::string& path) {
    std::string why;
    auto image = engine::render::Image::load(path, why);
    if (!image) {
        engine::log::error("desktop", "no window icon: " + why);
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image->data(), image->width(), image->height(), 32,
                                                              image->width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
}

engine::Size Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

engine::Vec2 Window::toPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const engine::Size d = drawableSize();
    return {x * d.width / float(ww), y * d.height / float(wh)};
}

void Window::present(const engine::render::Image& picture, const engine::Rect& vp) {
    SDL_UpdateTexture(texture_, nullptr, picture.data(), picture.width() * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{int(vp.minX() + 0.5f), int(vp.minY() + 0.5f), int(vp.size.width + 0.5f), int(vp.size.height + 0.5f)};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

unsigned Window::id() const { return SDL_GetWindowID(window_); }

}  // namespace desktop
