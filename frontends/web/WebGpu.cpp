/*
 * Ties a WebGL context on the page's canvas to the GPU presenter and carries both through a loss
 * of the context. Creation makes the context current, builds the presenter on it and hands back
 * null with a reason if either step fails. From then on the browser's lost and restored events
 * drive the state: the time of the loss is the one mark that tells drawing, reading back and the
 * fallback test whether the context is there.
 */
#include "WebGpu.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include "engine/core/View.h"
#include "engine/platform/Log.h"
#include "engine/render/gl/GlRenderer.h"

// The page's side (page/game.js): the first picture is up.
EM_JS(void, fuwarika_gpu_shown, (), { Module.fuwarikaPage.shown(); });

namespace web {

namespace {
constexpr const char* kCanvas = "#game";
}

std::unique_ptr<WebGpu> WebGpu::create(engine::render::Renderer& renderer, std::string& why) {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    // WebGL 1 (OpenGL ES 2): every phone and browser has it, and WebGL 2 would buy
    // this renderer nothing. An alpha channel, since a blend pair may read the
    // picture's alpha; the presenter sets it opaque after each frame.
    a.alpha = EM_TRUE;
    a.depth = EM_FALSE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.premultipliedAlpha = EM_TRUE;
    // The browser may clear the canvas once it has been shown, so drawAndRead has to draw and read
    // without returning to the browser in between.
    a.preserveDrawingBuffer = EM_FALSE;
    a.majorVersion = 1;
    a.minorVersion = 0;
    a.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &a);
    if (context <= 0) {
        why = "the browser gives no WebGL context";
        return nullptr;
    }
    // Must come before the presenter is built, since GL calls go to whichever context is current.
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebGpu> gpu(new WebGpu(renderer, context));
    if (!gpu->presenter_.ready()) {
        why = "the GPU back end cannot start: " + gpu->presenter_.why();
        return nullptr;
    }
    return gpu;
}

WebGpu::WebGpu(engine::render::Renderer& renderer, int context)
    : context_(context), presenter_(renderer, [first = true]() mutable {
          if (first) fuwarika_gpu_shown();
          first = false;
      }) {
    // Returning true tells the browser the page wants the context back.
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &WebGpu::onLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, &WebGpu::onRestored);
}

WebGpu::~WebGpu() {
    // The callbacks hold a bare pointer to this object, so they are taken off before it goes.
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    if (lost()) presenter_.contextLost();  // nothing of the old context to delete
}

int WebGpu::onLost(int, const void*, void* self) {
    auto* gpu = static_cast<WebGpu*>(self);
    gpu->lostAt_ = emscripten_get_now();
    gpu->presenter_.contextLost();
    engine::log::info("web", "the WebGL context is lost; waiting for it");
    return EM_TRUE;
}

int WebGpu::onRestored(int, const void*, void* self) {
    auto* gpu = static_cast<WebGpu*>(self);
    emscripten_webgl_make_context_current(gpu->context_);
    if (gpu->presenter_.contextRestored()) {
        // Cleared only on success: after a failed restart the time of the loss stands, and
        // usable() turns false once the patience runs out.
        gpu->lostAt_ = -1;
        ++gpu->restores_;
        engine::log::info("web", "the WebGL context is back; its textures are sent again");
    } else {
        engine::log::error("web", "the WebGL context is back but the GPU cannot start on it: " + gpu->presenter_.why());
    }
    return EM_TRUE;
}

// The time must come from the clock onLost reads, emscripten_get_now. Lost at 5000, the context
// still counts as usable at 6000 and no longer at 6001.
bool WebGpu::usable(double nowMillis) const { return !lost() || nowMillis - lostAt_ <= kPatience; }

const std::vector<uint8_t>& WebGpu::drawAndRead(const frontend::Frame& frame, int& width, int& height) {
    emscripten_webgl_get_drawing_buffer_size(context_, &width, &height);
    // While the context is lost the caller gets zeros of the canvas's size, not an empty vector.
    read_.assign(size_t(width) * size_t(height) * 4, 0);
    if (lost()) return read_;
    presenter_.present(frame);
    engine::render::Image image(width, height);
    engine::render::GlRenderer::readPixels(image);
    read_.assign(image.data(), image.data() + image.byteSize());
    return read_;
}

std::string WebGpu::stats() const {
    const auto& s = presenter_.lastFrame();
    nlohmann::json j;
    j["drawCalls"] = s.drawCalls;
    j["uploads"] = s.uploads;
    j["uploadedBytes"] = s.uploadedBytes;
    j["quads"] = s.quads;
    j["lost"] = lost();
    j["restores"] = restores_;
    j["gl"] = presenter_.description();
    return j.dump();
}

}  // namespace web
