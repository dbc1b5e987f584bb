/*
 * Stands in for a host by working out an answer from configuration, storing the call and then
 * telling the observer. describe() turns a stored call into one line of text.
 */
#include "engine/platform/RecordingBridge.h"

namespace engine::platform {

BridgeResult RecordingBridge::callStatic(const std::string& method, const std::string& signature,
                                         const std::vector<BridgeArg>& args) {
    BridgeCall call{method, signature, args, false, false};
    // A missing method never reaches the answerer, so a replay uses up answers for bound calls
    // only.
    if (!missing_.count(method)) {
        call.bound = true;
        if (answerer_) {
            call.result = answerer_(method, signature);
        } else {
            // Uses find() because operator[] would add an entry for every method asked about.
            auto it = results_.find(method);
            call.result = it != results_.end() && it->second;
        }
    }
    calls_.push_back(call);
    // The observer gets its own copy: it may call back into the bridge.
    if (observer_) observer_(call);
    // Answers from the local call, so an observer that clears the list or changes the configured
    // results cannot alter it.
    return {call.bound, call.result};
}

void RecordingBridge::setBoolResult(const std::string& method, bool value) { results_[method] = value; }

void RecordingBridge::setMissing(const std::string& method, bool missing) {
    if (missing) missing_.insert(method);
    else missing_.erase(method);
}

void RecordingBridge::setObserver(Observer observer) { observer_ = std::move(observer); }

namespace {

// Escapes quotes, backslashes and newlines, so an argument stays on one line and its end is clear:
// a"b becomes "a\"b".
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string RecordingBridge::describe(const BridgeCall& call) {
    std::string line = call.method + " " + call.signature;
    for (const auto& arg : call.args) {
        line += ' ';
        if (auto* s = std::get_if<std::string>(&arg)) line += quoted(*s);
        else if (auto* i = std::get_if<int32_t>(&arg)) line += std::to_string(*i);
        else line += std::get<bool>(arg) ? "true" : "false";
    }
    if (!call.bound) return line + " -> unbound";
    // In a JNI signature the return type comes last and Z means boolean; for other bound calls the
    // stored result is left out.
    if (!call.signature.empty() && call.signature.back() == 'Z') return line + (call.result ? " -> true" : " -> false");
    return line + " -> bound";
}

}  // namespace engine::platform
