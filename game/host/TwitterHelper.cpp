#include "game/host/TwitterHelper.h"

#include "engine/core/Context.h"
#include "engine/core/Worker.h"
#include "game/host/HostCall.h"

void TwitterHelper::post(const char* text, const char* imagePath) {
    // The host reads the picture: it must be whole first (the play's screenshot is
    // encoded in the background).
    engine::Context* context = engine::Context::currentOrNull();
    if (engine::Worker* worker = context ? context->find<engine::Worker>() : nullptr)
        if (imagePath) worker->awaitFile(imagePath);
    hostcall::call(host::kPostTweet, {hostcall::text(text), hostcall::text(imagePath)});
}
