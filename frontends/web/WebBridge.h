// The browser's host: web pages (http and https only) open in a new tab, and a
// tweet opens the tweet web intent there; the ads have no host in a page, so they
// answer the game's defaults (unbound), each saying so once on the console.
// Leaderboards and achievements never get here (frontends/local).
#pragma once

#include <set>
#include <string>

#include "engine/platform/NativeBridge.h"

namespace web {

class WebBridge : public engine::platform::NativeBridge {
public:
    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<engine::platform::BridgeArg>& args) override;

private:
    void open(const std::string& url);
    std::set<std::string> said_;
};

}  // namespace web
