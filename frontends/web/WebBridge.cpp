#include "WebBridge.h"

#include <emscripten.h>

#include <cstdio>

#include "WebAddress.h"

// A new tab with no way back to this page (noopener); the page's popup rules apply.
EM_JS(void, fuwarika_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

namespace web {

using engine::platform::BridgeArg;
using engine::platform::BridgeResult;

namespace {

const std::string* text(const std::vector<BridgeArg>& args, size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

}  // namespace

void WebBridge::open(const std::string& url) {
    if (!frontend::isWebAddress(url)) {
        std::printf("fuwarika: not opening %s (not a web address)\n", url.c_str());
        return;
    }
    std::printf("fuwarika: opening %s\n", url.c_str());
    fuwarika_open_tab(url.c_str());
}

BridgeResult WebBridge::callStatic(const std::string& method, const std::string& signature,
                                   const std::vector<BridgeArg>& args) {
    if (method == "openURL" && text(args, 0)) {
        open(*text(args, 0));
        return {true, false};
    }
    if (method == "postTweet" && text(args, 0)) {
        open(frontend::tweetIntentUrl(*text(args, 0)));
        return {true, false};
    }
    if (said_.insert(method).second) {
        std::printf("fuwarika: %s%s has no host in a web page; the game's default applies\n", method.c_str(),
                    signature.c_str());
    }
    return {};
}

}  // namespace web
