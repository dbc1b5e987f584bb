// fuwarika: the game a person plays on a Linux desktop.
#include <SDL.h>

#include <csignal>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "DesktopGame.h"

namespace {

const char* kUsage =
    "usage: fuwarika [options]\n"
    "  --scale F            window size as a multiple of 640x960 (default: 80 % of the display height)\n"
    "  --fullscreen         fill the screen (letterboxed)\n"
    "  --data-dir DIR       where the profile and screenshot.jpg live (default: the user's data folder)\n"
    "  --resources DIR      the game's assets (default: next to the program, or the repository's)\n"
    "  --seed N             fix the random seed\n"
    "  --frames N           quit after N frames\n"
    "  --host NAME=true|false  the answer of a bool host method, e.g. canUnityAdsShow=true\n"
    "  -h, --help           this text\n";

int usageError(const std::string& message) {
    std::fprintf(stderr, "fuwarika: %s\n%s", message.c_str(), kUsage);
    return 2;
}

template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string findResources() {
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path beside = std::filesystem::path(base) / "resources";
        SDL_free(base);
        if (std::filesystem::is_directory(beside)) return beside.string();
    }
    return FUWARIKA_REPOSITORY_RESOURCES;
}

}  // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string v;
        auto value = [&]() {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--scale") {
            if (!value() || !parseNumber(v, o.scale) || !(o.scale > 0.05f && o.scale < 20)) return usageError("--scale takes a factor");
        } else if (arg == "--data-dir") {
            if (!value()) return usageError("--data-dir needs a directory");
            o.dataDir = v;
        } else if (arg == "--resources") {
            if (!value()) return usageError("--resources needs a directory");
            o.resources = v;
        } else if (arg == "--seed") {
            unsigned seed = 0;
            if (!value() || !parseNumber(v, seed)) return usageError("--seed takes a non-negative integer");
            o.seed = seed;
        } else if (arg == "--frames") {
            long frames = 0;
            if (!value() || !parseNumber(v, frames) || frames < 0) return usageError("--frames takes a non-negative integer");
            o.frames = frames;
        } else if (arg == "--host") {
            if (!value()) return usageError("--host needs NAME=true|false");
            auto eq = v.find('=');
            std::string name = v.substr(0, eq), answer = eq == std::string::npos ? "" : v.substr(eq + 1);
            if (name.empty() || (answer != "true" && answer != "false")) return usageError("--host takes NAME=true or NAME=false");
            o.host[name] = answer == "true";
        } else {
            return usageError("unknown option " + arg);
        }
    }
    if (o.resources.empty()) o.resources = findResources();
    if (!std::filesystem::is_directory(o.resources)) return usageError("no resources at " + o.resources);
    if (o.dataDir.empty()) {
        char* pref = SDL_GetPrefPath("tarnvex", "fuwarika");
        if (!pref) return usageError(std::string("no user data folder: ") + SDL_GetError());
        o.dataDir = pref;
        SDL_free(pref);
    } else {
        std::error_code ec;
        std::filesystem::create_directories(o.dataDir, ec);
        if (!std::filesystem::is_directory(o.dataDir)) return usageError("cannot use data directory " + o.dataDir);
    }
    // Openers started for web pages are reaped by the system.
    std::signal(SIGCHLD, SIG_IGN);
    return desktop::runDesktopGame(o);
}
