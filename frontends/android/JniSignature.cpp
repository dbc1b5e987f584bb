/*
 * Parses a JNI signature into a list of argument kinds and a result kind, then compares such a
 * list with the actual bridge arguments. Neither step needs a JNIEnv, and the bridge runs them in
 * that order before it looks up a method.
 */
#include "frontends/android/JniSignature.h"

namespace frontends::android {

namespace {

constexpr std::string_view kString = "Ljava/lang/String;";

const char* typeName(JniArg a) {
    switch (a) {
        case JniArg::String: return "String";
        case JniArg::Int: return "int";
        case JniArg::Boolean: return "boolean";
    }
    return "?";
}

const char* typeName(const engine::platform::BridgeArg& a) {
    if (std::holds_alternative<std::string>(a)) return "String";
    if (std::holds_alternative<int32_t>(a)) return "int";
    return "boolean";
}

// The held type must match exactly; an int is not accepted for a boolean, nor the reverse.
bool fits(JniArg want, const engine::platform::BridgeArg& got) {
    switch (want) {
        case JniArg::String: return std::holds_alternative<std::string>(got);
        case JniArg::Int: return std::holds_alternative<int32_t>(got);
        case JniArg::Boolean: return std::holds_alternative<bool>(got);
    }
    return false;
}

}  // namespace

// Walks the arguments from just after the parenthesis. For "(ILjava/lang/String;)V", 22 characters
// long, `i` goes from 1 to 2, then by 18 to 20, where the ')' stands.
std::optional<JniSignature> parseJniSignature(std::string_view s) {
    if (s.empty() || s.front() != '(') return std::nullopt;
    JniSignature parsed;
    size_t i = 1;
    while (i < s.size() && s[i] != ')') {
        if (s[i] == 'I') {
            parsed.args.push_back(JniArg::Int);
            ++i;
        } else if (s[i] == 'Z') {
            parsed.args.push_back(JniArg::Boolean);
            ++i;
        } else if (s.substr(i, kString.size()) == kString) {
            parsed.args.push_back(JniArg::String);
            i += kString.size();
        } else return std::nullopt;
    }
    // Exactly one character must follow the ')'. The length is tested first, so an unclosed list,
    // which leaves `i` at the end, is refused before s[i] is read.
    if (i + 2 != s.size() || s[i] != ')') return std::nullopt;
    if (s[i + 1] == 'V') parsed.result = JniReturn::Void;
    else if (s[i + 1] == 'Z') parsed.result = JniReturn::Boolean;
    else return std::nullopt;
    return parsed;
}

// Reports the first misfit, counting from 1: an int and a string given to "(IZ)V" yield "argument
// 2 should be boolean, got String".
std::string argumentMismatch(const JniSignature& signature, const std::vector<engine::platform::BridgeArg>& args) {
    if (args.size() != signature.args.size()) {
        return "expects " + std::to_string(signature.args.size()) + " argument(s), got " + std::to_string(args.size());
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (!fits(signature.args[i], args[i])) {
            return "argument " + std::to_string(i + 1) + " should be " + typeName(signature.args[i]) + ", got " +
                   typeName(args[i]);
        }
    }
    return {};
}

}  // namespace frontends::android
