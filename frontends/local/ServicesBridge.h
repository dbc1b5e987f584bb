// The host bridge of a front end with local services: the leaderboard and
// achievement methods go to them, every other call to the front end's own bridge.
#pragma once

#include <memory>

#include "Services.h"
#include "engine/platform/NativeBridge.h"

namespace local {

class ServicesBridge : public engine::platform::NativeBridge {
public:
    ServicesBridge(std::unique_ptr<engine::platform::NativeBridge> inner, Services& services)
        : inner_(std::move(inner)), services_(services) {}

    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<engine::platform::BridgeArg>& args) override;

private:
    std::unique_ptr<engine::platform::NativeBridge> inner_;
    Services& services_;
};

}  // namespace local
