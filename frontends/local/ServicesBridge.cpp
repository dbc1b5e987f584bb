/*
 * Picks the leaderboard and achievement calls out of the host calls by method name, signature and
 * argument types together. A full match goes to services_ and answers bound. Everything else goes
 * on to the inner bridge unchanged.
 */
#include "ServicesBridge.h"

namespace local {

using engine::platform::BridgeArg;

namespace {
// Null both when the index is past the end and when the argument there is not a string.
const std::string* text(const std::vector<BridgeArg>& args, size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}
}  // namespace

engine::platform::BridgeResult ServicesBridge::callStatic(const std::string& method, const std::string& signature,
                                                          const std::vector<BridgeArg>& args) {
    engine::platform::BridgeResult done;
    done.bound = true;
    if (method == "postHighScore" && signature == "(ILjava/lang/String;)V" && args.size() == 2) {
        const int32_t* score = std::get_if<int32_t>(&args[0]);
        // With an argument of the wrong type nothing is posted, and control leaves the chain for
        // the inner bridge below.
        if (score && text(args, 1)) {
            services_.postHighScore(*score, *text(args, 1));
            return done;
        }
    } else if (method == "unlockAchievement" && signature == "(Ljava/lang/String;)V" && text(args, 0)) {
        services_.unlockAchievement(*text(args, 0));
        return done;
    } else if (method == "openRanking" && signature == "()V") {
        services_.openRanking();
        return done;
    } else if (method == "openAchievementView" && signature == "()V") {
        services_.openAchievementView();
        return done;
    }
    // Without an inner bridge the call gets a default-constructed result.
    return inner_ ? inner_->callStatic(method, signature, args) : engine::platform::BridgeResult{};
}

}  // namespace local
