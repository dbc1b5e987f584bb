// The desktop's host: web pages open in the user's browser through the system's
// opener (started with an argument vector, never a shell), and so does a page that
// ships with the game (the privacy page), from the resources folder; a tweet opens the web
// intent page; every other host method answers its default (or what --host
// configured), and with --verbose prints one line, so the game can be tried
// without a phone. Leaderboards and achievements never get here (frontends/local).
#pragma once

#include <map>
#include <string>

#include "engine/platform/NativeBridge.h"

namespace desktop {

class DesktopBridge : public engine::platform::NativeBridge {
public:
    DesktopBridge(std::map<std::string, bool> answers, bool verbose, std::string resources)
        : answers_(std::move(answers)), verbose_(verbose), resources_(std::move(resources)) {}

    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<engine::platform::BridgeArg>& args) override;

private:
    void open(const std::string& url);
    std::map<std::string, bool> answers_;
    bool verbose_;
    std::string resources_;
};

}  // namespace desktop
