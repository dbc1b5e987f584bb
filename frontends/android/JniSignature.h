// The part of JNI method signatures the host bridge speaks: String, int and
// boolean arguments, void or boolean results. Parsing never touches the JVM, so
// a bad signature or argument list is refused before anything is looked up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/NativeBridge.h"

namespace frontends::android {

enum class JniArg { String, Int, Boolean };
enum class JniReturn { Void, Boolean };

struct JniSignature {
    std::vector<JniArg> args;
    JniReturn result = JniReturn::Void;
};

// "(ILjava/lang/String;)V" -> {Int, String} / Void; nullopt for anything else
// (other types, trailing characters, a missing parenthesis).
std::optional<JniSignature> parseJniSignature(std::string_view signature);

// Empty when `args` fit `signature` one by one; otherwise says what is wrong.
std::string argumentMismatch(const JniSignature& signature, const std::vector<engine::platform::BridgeArg>& args);

}  // namespace frontends::android
