/*
 * Sends each host call through the bridge of whichever context is current at that moment, and
 * returns its result unchanged.
 */
#include "game/host/HostCall.h"

#include "engine/core/Context.h"

namespace hostcall {

engine::platform::BridgeResult call(const char* method, const char* signature,
                                    std::vector<engine::platform::BridgeArg> args) {
    return engine::Context::current().bridge().callStatic(method, signature, args);
}

}  // namespace hostcall
