/*
 * Matches a call's arguments to a JNI signature by walking both together, one argument per
 * parameter.
 */
#include "game/host/HostMethods.h"

#include <variant>

namespace host {

bool HostMethod::takes(const std::vector<engine::platform::BridgeArg>& args) const {
    size_t i = 0;
    for (size_t at = 1; at < signature.size() && signature[at] != ')'; ++at, ++i) {
        if (i >= args.size()) return false;
        const char c = signature[at];
        if (c == 'L') {
            if (!std::holds_alternative<std::string>(args[i])) return false;
            // Stops on the ';' so the loop's step reaches the next parameter: in
            // "(Ljava/lang/String;I)V" that is the I.
            at = signature.find(';', at);
            if (at == std::string_view::npos) return false;
        } else if (c == 'I') {
            if (!std::holds_alternative<int32_t>(args[i])) return false;
        } else if (c == 'Z') {
            if (!std::holds_alternative<bool>(args[i])) return false;
        } else {
            return false;
        }
    }
    // Leftover arguments fail too: "()V" with one argument compares 0 with 1.
    return i == args.size();
}

}  // namespace host
