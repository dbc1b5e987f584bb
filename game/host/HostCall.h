// The one way the host wrappers reach the host activity: a static method by name and
// signature through the current context's native-method bridge. No game logic here.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/NativeBridge.h"
#include "game/host/HostMethods.h"

namespace hostcall {

// Calls the host method; {bound = false} when it cannot be found.
engine::platform::BridgeResult call(const host::HostMethod& method, std::vector<engine::platform::BridgeArg> args = {});

// A C string as a host string argument; a null pointer passes as "" rather than
// crashing the call.
inline engine::platform::BridgeArg text(const char* s) { return std::string(s ? s : ""); }

}  // namespace hostcall
