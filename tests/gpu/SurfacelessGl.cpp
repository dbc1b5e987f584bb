/*
 * Brings up an OpenGL ES 2 context through EGL without a window or a drawing surface. The
 * constructor goes step by step from display to config to context to making it current, and the
 * first step that fails leaves its reason in why_ and ok_ false. The destructor undoes only as
 * much as was reached, going by which handles are set.
 */
#include "SurfacelessGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace gputest {

SurfacelessGl::SurfacelessGl() {
    // Asked without a display, EGL lists its client extensions; null means it cannot answer such a
    // query.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        why_ = "EGL has no surfaceless platform (Mesa's libegl-mesa0)";
        return;
    }
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        why_ = "no eglGetPlatformDisplayEXT";
        return;
    }
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        why_ = "the surfaceless EGL display does not start";
        return;
    }
    // Kept only once initialised, so the destructor has nothing to release after an earlier
    // failure.
    display_ = display;
    // The surface type must be named: EGL otherwise looks for configs that support windows.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglBindAPI(EGL_OPENGL_ES_API);
    if (!eglChooseConfig(display, attributes, &config, 1, &configs) || configs < 1) {
        why_ = "no EGL config for OpenGL ES 2";
        return;
    }
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    if (context == EGL_NO_CONTEXT) {
        why_ = "no OpenGL ES 2 context";
        return;
    }
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        why_ = "the context cannot be made current without a surface";
        return;
    }
    ok_ = true;
}

SurfacelessGl::~SurfacelessGl() {
    if (!display_) return;
    // Released first, since EGL puts off destroying a context while it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays up: terminating it unloads Mesa's driver, whose globals
    // then no longer hold what it allocated, which LeakSanitizer (unable to name
    // an unloaded library) would report as our leaks. A display is one a process.
}

std::string SurfacelessGl::renderer() const {
    // glGetString needs a current context, hence the check of ok_; a null name becomes an empty
    // string, as std::string cannot be built from null.
    const auto* name = ok_ ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    return name ? name : "";
}

}  // namespace gputest
