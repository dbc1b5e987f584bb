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

Window::~Window() { close(); }

void Window::close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    context_ = nullptr;
    window_ = nullptr;
}

bool Window::open(const DesktopOptions& o, bool gl, std::string& error) {
    close();
    const SDL_Rect at = startRect(o);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    if (gl) {
        // OpenGL ES 2 as on a phone and in a browser: one set of shaders and one
        // back end for all, tested through Mesa. EGL on X11 too, so the context is
        // the one libGLESv2 (which the back end calls) dispatches to.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);  // a blend pair may read the picture's alpha
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("fuwarika", at.x, at.y, at.w, at.h, flags | SDL_WINDOW_OPENGL);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = SDL_GetError();
            close();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive where there is one
        return true;
    }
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
    // The surface borrows the image's pixels, so the image must outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image->data(), image->width(), image->height(), 32,
                                                              image->width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
}

engine::Size Window::drawableSize() const {
    int w = 0, h = 0;
    if (context_) SDL_GL_GetDrawableSize(window_, &w, &h);
    else SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

engine::Vec2 Window::toPixels(float x, float y) const {
    // Starting at 1 keeps the divisions valid if SDL leaves them unset. A 640-wide window with
    // 1280 drawable pixels maps x 100 to 200.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const engine::Size d = drawableSize();
    return {x * d.width / float(ww), y * d.height / float(wh)};
}

void Window::present(const engine::render::Image& picture, const engine::Rect& vp) {
    // The null rectangle replaces the whole texture, so the picture must have the texture's size.
    SDL_UpdateTexture(texture_, nullptr, picture.data(), picture.width() * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{int(vp.minX() + 0.5f), int(vp.minY() + 0.5f), int(vp.size.width + 0.5f), int(vp.size.height + 0.5f)};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

unsigned Window::id() const { return SDL_GetWindowID(window_); }

void Window::raise() {
    if (!window_) return;
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

}  // namespace desktop
