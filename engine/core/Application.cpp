#include "engine/core/Application.h"

#include "engine/core/Context.h"

namespace engine {

namespace {
struct ApplicationSlot : Service {
    explicit ApplicationSlot(Context&) {}
    Application* app = nullptr;
};
}  // namespace

Application::Application() { Context::current().get<ApplicationSlot>().app = this; }

Application::~Application() {
    if (Context* ctx = Context::currentOrNull()) {
        if (auto* slot = ctx->find<ApplicationSlot>(); slot && slot->app == this) slot->app = nullptr;
    }
}

Application* Application::getInstance() {
    Context* ctx = Context::currentOrNull();
    auto* slot = ctx ? ctx->find<ApplicationSlot>() : nullptr;
    return slot ? slot->app : nullptr;
}

bool Application::run() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

}  // namespace engine
