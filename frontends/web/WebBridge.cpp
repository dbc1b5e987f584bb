#include "WebBridge.h"

#include <emscripten.h>

#include <cstdio>

#include "frontends/common/WebAddress.h"
#include "game/host/HostMethods.h"

// A new tab with no way back to this page (noopener); the page's popup rules apply.
EM_JS(void, fuwarika_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
// The page shares the text with the picture where the browser shares files (a
// phone's share sheet), else opens the web intent (page/game.js).
EM_JS(void, fuwarika_share, (const char* text, const char* image, const char* intent),
      { Module.fuwarikaPage.share(UTF8ToString(text), UTF8ToString(image), UTF8ToString(intent)); });

namespace web {

using engine::platform::BridgeArg;
using engine::platform::BridgeResult;

void WebBridge::open(const std::string& url) {
    // A page that ships with the game is a page of this site, beside the game's.
    if (!frontend::isWebAddress(url) && !frontend::isShippedPage(url)) {
        std::printf("fuwarika: not opening %s (not a web address)\n", url.c_str());
        return;
    }
    std::printf("fuwarika: opening %s\n", url.c_str());
    fuwarika_open_tab(url.c_str());
}

BridgeResult WebBridge::callStatic(const std::string& method, const std::string& signature,
                                   const std::vector<BridgeArg>& args) {
    if (host::kOpenURL.is(method, signature, args)) {
        open(std::get<std::string>(args[0]));
        return {true, false};
    }
    if (host::kPostTweet.is(method, signature, args)) {
        const std::string& text = std::get<std::string>(args[0]);
        fuwarika_share(text.c_str(), std::get<std::string>(args[1]).c_str(), frontend::tweetIntentUrl(text).c_str());
        return {true, false};
    }
    if (said_.insert(method).second) {
        std::printf("fuwarika: %s%s has no host in a web page; the game's default applies\n", method.c_str(),
                    signature.c_str());
    }
    return {};
}

}  // namespace web
