/*
 * Records the running application in a service slot of the engine context, so separate contexts
 * can hold separate applications. The constructor fills the slot and the destructor empties it,
 * while getInstance looks it up without creating one.
 */
#include "engine/core/Application.h"

#include "engine/core/Context.h"
#include "engine/core/Worker.h"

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
        // A later application may have taken the slot, so it is cleared just when it still points
        // here.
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

void Application::enterBackground() {
    applicationDidEnterBackground();
    Context* ctx = Context::currentOrNull();
    // find rather than get: without a worker there is nothing to wait for, and none is built.
    if (Worker* worker = ctx ? ctx->find<Worker>() : nullptr) worker->awaitWrites();
}

void Application::enterForeground() { applicationWillEnterForeground(); }

}  // namespace engine
