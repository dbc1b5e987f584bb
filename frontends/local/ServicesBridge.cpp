/*
 * Tries a call against the four service methods in turn and runs the first that matches, with its
 * arguments unpacked. Anything else is passed on unchanged to the inner bridge.
 */
#include "ServicesBridge.h"

#include "game/host/HostMethods.h"

namespace local {

using engine::platform::BridgeArg;

engine::platform::BridgeResult ServicesBridge::callStatic(const std::string& method, const std::string& signature,
                                                          const std::vector<BridgeArg>& args) {
    engine::platform::BridgeResult done;
    // Bound means the call was recognised, even if the service then ignores it, as with an unknown
    // achievement id.
    done.bound = true;
    if (host::kPostHighScore.is(method, signature, args)) {
        services_.postHighScore(std::get<int32_t>(args[0]), std::get<std::string>(args[1]));
    } else if (host::kUnlockAchievement.is(method, signature, args)) {
        services_.unlockAchievement(std::get<std::string>(args[0]));
    } else if (host::kOpenRanking.is(method, signature, args)) {
        services_.openRanking();
    } else if (host::kOpenAchievementView.is(method, signature, args)) {
        services_.openAchievementView();
    } else {
        // With no inner bridge the caller gets a default result.
        return inner_ ? inner_->callStatic(method, signature, args) : engine::platform::BridgeResult{};
    }
    return done;
}

}  // namespace local
