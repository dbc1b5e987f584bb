/*
 * Answers the game's host calls on the desktop. callStatic picks out the two methods that show a
 * page and sends both through open, which checks the address before it starts the opener. Other
 * calls are only printed and given an answer from answers_.
 */
#include "DesktopBridge.h"

#include "frontends/common/WebAddress.h"
#include "game/host/HostMethods.h"

#include <spawn.h>

#include <cstdio>
#include <filesystem>

extern char** environ;

namespace desktop {

using engine::platform::BridgeArg;
using engine::platform::BridgeResult;

namespace {

// The last line assumes a bool: std::get throws if the argument holds another type.
std::string text(const BridgeArg& a) {
    if (auto s = std::get_if<std::string>(&a)) return *s;
    if (auto i = std::get_if<int32_t>(&a)) return std::to_string(*i);
    return std::get<bool>(a) ? "true" : "false";
}

}  // namespace

void DesktopBridge::open(const std::string& address) {
    std::string url = address;
    if (frontend::isShippedPage(address)) {
        std::error_code error;
        // Made absolute so that the opener gets a full path even when resources_ is relative. The
        // error code overload reports failure in error, which is tested first below.
        url = std::filesystem::absolute(std::filesystem::path(resources_) / address, error).string();
        if (error || !std::filesystem::is_regular_file(url, error)) {
            std::fprintf(stderr, "fuwarika: not opening %s (no such page in %s)\n", address.c_str(),
                         resources_.c_str());
            return;
        }
    } else if (!frontend::isWebAddress(address)) {
        std::fprintf(stderr, "fuwarika: not opening %s (not a web address)\n", address.c_str());
        return;
    }
    if (verbose_) std::printf("fuwarika: opening %s\n", url.c_str());
    // The opener inherits this stdout, so the line is flushed to come before its output.
    std::fflush(stdout);
    // The address is one argument of the opener; no shell ever sees it.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    // Required by the call but not used afterwards.
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "fuwarika: no xdg-open to open the page with\n");
        return;
    }
    // Not waited for: the desktop ignores SIGCHLD, so the opener is reaped by itself.
}

BridgeResult DesktopBridge::callStatic(const std::string& method, const std::string& signature,
                                       const std::vector<BridgeArg>& args) {
    BridgeResult result;
    // Set for every method, including those that are only printed.
    result.bound = true;
    if (host::kOpenURL.is(method, signature, args)) {
        open(std::get<std::string>(args[0]));
        return result;
    }
    if (host::kPostTweet.is(method, signature, args)) {
        if (verbose_) std::printf("fuwarika: tweet with the picture %s\n", std::get<std::string>(args[1]).c_str());
        open(frontend::tweetIntentUrl(std::get<std::string>(args[0])));
        return result;
    }
    std::string line = "fuwarika: host " + method + signature;
    for (const auto& a : args) line += " " + text(a);
    // A signature ending in ")Z" returns a boolean in JNI notation. A method missing from answers_
    // gets false.
    if (signature.ends_with(")Z")) {
        auto it = answers_.find(method);
        result.value = it != answers_.end() && it->second;
        line += result.value ? " -> true" : " -> false";
    }
    if (verbose_) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    return result;
}

}  // namespace desktop
