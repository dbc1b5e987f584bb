// The SDL window that shows our renderer's pictures letterboxed (show-all): its
// size at start (fullscreen covers the display whether or not a window manager
// is there to honour the request), the app icon, and the drawable's pixels.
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

    // False with SDL's reason in `error`.
    bool open(const DesktopOptions& options, std::string& error);
    // The icon from an image file (the game goes on without one).
    void setIcon(const std::string& path);

    // The drawable in real pixels (high-DPI screens included).
    engine::Size drawableSize() const;
    // Window coordinates (what mouse events carry) to drawable pixels.
    engine::Vec2 toPixels(float x, float y) const;
    // Shows a 640x960 picture in `viewport` (drawable pixels), black around it.
    void present(const engine::render::Image& picture, const engine::Rect& viewport);
    unsigned id() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace desktop
