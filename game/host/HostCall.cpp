/*
 * Copies the method's name and signature out of their string views into owned strings and passes
 * them to the current context's bridge.
 */
#include "game/host/HostCall.h"

#include "engine/core/Context.h"

namespace hostcall {

engine::platform::BridgeResult call(const host::HostMethod& method, std::vector<engine::platform::BridgeArg> args) {
    return engine::Context::current().bridge().callStatic(std::string(method.name), std::string(method.signature),
                                                          args);
}

}  // namespace hostcall
