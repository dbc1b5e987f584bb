// fuwarika: the game a person plays on a Linux desktop.
#include <SDL.h>

#include <csignal>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DesktopGame.h"
#include "engine/platform/Log.h"

namespace {

const char* kUsage =
    "usage: fuwarika [options]\n"
    "  --scale F            window size as a multiple of 640x960 (default: 80 % of the display height)\n"
    "  --fullscreen         fill the screen (letterboxed)\n"
    "  --data-dir DIR       where the profile and screenshot.jpg live (default: the user's data folder)\n"
    "  --resources DIR      the game's assets (default: found from the program's place, installed or built)\n"
    "  --seed N             fix the random seed\n"
    "  --frames N           quit after N frames\n"
    "  --host NAME=true|false  the answer of a bool host method, e.g. canUnityAdsShow=true\n"
    "  --record FILE        write the session as a headless script (fuwarika-headless --script FILE replays it)\n"
    "  --log FILE           write the event log (JSON Lines) as fuwarika-headless --log does\n"
    "  --verbose            print host calls and scene changes\n"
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

// The assets relative to the program: beside it, or where an install puts them
// (<prefix>/bin/fuwarika, <prefix>/share/fuwarika/resources); else the checkout's.
std::string findResources() {
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path dir(base);
        SDL_free(base);
        for (const auto& candidate : {dir / "resources", dir / ".." / "share" / "fuwarika" / "resources"}) {
            std::error_code ec;
            if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal().string();
        }
    }
    return FUWARIKA_REPOSITORY_RESOURCES;
}

// A desktop with nothing to show a window on: no X display, no Wayland, and no
// video driver asked for by name (SDL would otherwise fall back to drivers that
// show nothing, and the game would run unseen).
bool noDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
}

// Errors always; the rest of the engine's log only with --verbose.
void quietLog(bool verbose) {
    engine::log::setSink([verbose](engine::log::Level level, const std::string& tag, const std::string& message) {
        if (level != engine::log::Level::Error && !verbose) return;
        static const char* names[] = {"debug", "info", "error"};
        std::fprintf(stderr, "[%s] %s: %s\n", names[static_cast<int>(level)], tag.c_str(), message.c_str());
    });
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
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--record" || arg == "--log") {
            if (!value()) return usageError(arg + " needs a file");
            (arg == "--record" ? o.record : o.log) = v;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--scale") {
            if (!value() || !parseNumber(v, o.scale) || !(o.scale > 0.05f && o.scale < 20))
                return usageError("--scale takes a factor");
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
            if (!value() || !parseNumber(v, frames) || frames < 0)
                return usageError("--frames takes a non-negative integer");
            o.frames = frames;
        } else if (arg == "--host") {
            if (!value()) return usageError("--host needs NAME=true|false");
            auto eq = v.find('=');
            std::string name = v.substr(0, eq), answer = eq == std::string::npos ? "" : v.substr(eq + 1);
            if (name.empty() || (answer != "true" && answer != "false"))
                return usageError("--host takes NAME=true or NAME=false");
            o.host[name] = answer == "true";
        } else {
            return usageError("unknown option " + arg);
        }
    }
    if (noDisplay()) {
        std::fprintf(stderr,
                     "fuwarika: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "fuwarika-headless plays without one\n");
        return 2;
    }
    quietLog(o.verbose);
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
    if (o.verbose) std::printf("fuwarika: assets in %s\n", o.resources.c_str());
    return desktop::runDesktopGame(o);
}
