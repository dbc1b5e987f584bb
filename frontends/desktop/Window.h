// The SDL window the game is shown in: either with an OpenGL ES 2 context the
// GPU presenter draws into at the drawable's own pixels, or with SDL's renderer
// showing our renderer's 640x960 picture letterboxed (show-all). Its size at
// start (fullscreen covers the display whether or not a window manager is there
// to honour the request), the app icon, and the drawable's pixels.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace desktop {

struct DesktopOptions;

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with SDL's reason in `error`. With `gl` the window gets an OpenGL ES 2
    // context, current on this thread (gl() says whether it has one).
    bool open(const DesktopOptions& options, bool gl, std::string& error);
    bool gl() const { return context_ != nullptr; }
    // Closes the window (to open it again another way).
    void close();
    // The icon from an image file (the game goes on without one).
    void setIcon(const std::string& path);

    // The drawable in real pixels (high-DPI screens included).
    engine::Size drawableSize() const;
    // Window coordinates (what mouse events carry) to drawable pixels.
    engine::Vec2 toPixels(float x, float y) const;
    // Without GL: shows a 640x960 picture in `viewport` (drawable pixels), black around it.
    void present(const engine::render::Image& picture, const engine::Rect& viewport);
    // With GL: shows what was drawn (at the display's next refresh).
    void swap();
    unsigned id() const;
    // Brings the window to the front (restored if it was minimised), where the
    // window system lets a program do so.
    void raise();

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace desktop
