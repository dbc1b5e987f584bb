// The one way the game reaches the host application: call a static host method by
// name and JNI-style signature. Backends: JNI on Android, a recording bridge for
// tests and the headless runner, the desktop bridge. Strings are UTF-8 here; a
// backend converts them as its host needs.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine::platform {

using BridgeArg = std::variant<std::string, int32_t, bool>;

struct BridgeResult {
    bool bound = false;  // false: the method could not be found (nothing ran)
    bool value = false;  // the boolean result of a "...)Z" method, else false
};

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    // signature e.g. "(ILjava/lang/String;)V"; args in order.
    virtual BridgeResult callStatic(const std::string& method, const std::string& signature,
                                    const std::vector<BridgeArg>& args) = 0;
};

// No host at all: every method is unbound.
class UnboundBridge : public NativeBridge {
public:
    BridgeResult callStatic(const std::string&, const std::string&, const std::vector<BridgeArg>&) override {
        return {};
    }
};

}  // namespace engine::platform
