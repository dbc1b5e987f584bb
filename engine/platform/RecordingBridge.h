// A native-method bridge with no host behind it, for tests and the headless runner:
// it records every call in order, answers boolean methods from its configuration
// and can pretend a method is missing. It never runs anything outside the process.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/NativeBridge.h"

namespace engine::platform {

struct BridgeCall {
    std::string method;
    std::string signature;
    std::vector<BridgeArg> args;
    bool bound = false;   // false when the method was configured as missing
    bool result = false;  // what the call answered
};

class RecordingBridge : public NativeBridge {
public:
    using Observer = std::function<void(const BridgeCall&)>;

    // Records the call, tells the observer, and answers: unbound for a missing
    // method, else bound with the configured bool (false when none was set).
    BridgeResult callStatic(const std::string& method, const std::string& signature,
                            const std::vector<BridgeArg>& args) override;

    // The bool a bound method answers from now on.
    void setBoolResult(const std::string& method, bool value);
    // Makes a method unbound (or bound again with missing = false).
    void setMissing(const std::string& method, bool missing = true);
    // Called after each call is recorded; an empty function removes it.
    void setObserver(Observer observer);
    // Decides what each bound call answers in place of the configured bools (a
    // replay giving the answers a session got, in order); empty: the configured ones.
    using Answerer = std::function<bool(const std::string& method, const std::string& signature)>;
    void setAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }

    const std::vector<BridgeCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // One line for logs: openURL (Ljava/lang/String;)V "https://..." -> bound
    static std::string describe(const BridgeCall& call);

private:
    std::vector<BridgeCall> calls_;
    std::map<std::string, bool> results_;
    std::set<std::string> missing_;
    Observer observer_;
    Answerer answerer_;
};

}  // namespace engine::platform
