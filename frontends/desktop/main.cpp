// fuwarika: the game a person plays on a Linux desktop.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DesktopGame.h"
#include "engine/platform/Log.h"
#include "Http.h"
#include "frontends/common/CommandLine.h"
#include "game/Config.h"

namespace {

// The assets relative to the program: beside it, or where an install puts them
// (<prefix>/bin/fuwarika, <prefix>/share/fuwarika/resources); else the checkout's.
std::string findResources() {
    // SDL allocates this path and the caller frees it; a null result goes straight to the built-in
    // path below.
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path dir(base);
        SDL_free(base);
        for (const auto& candidate : {dir / "resources", dir / ".." / "share" / "fuwarika" / "resources"}) {
            // With an error code, is_directory returns false for a missing or unreadable candidate
            // instead of throwing.
            std::error_code ec;
            // Normalising removes the "..": for a program in /usr/bin/, the second candidate
            // becomes /usr/share/fuwarika/resources.
            if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal().string();
        }
    }
    return FUWARIKA_REPOSITORY_RESOURCES;
}

// A desktop with nothing to show a window on: no X display, no Wayland, and no
// video driver asked for by name (SDL would otherwise fall back to drivers that
// show nothing, and the game would run unseen).
bool noDisplay() {
    // A variable that is set but empty counts as not set.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // Naming a driver in SDL_VIDEODRIVER is enough to pass, even with no display variable set.
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
}

// Errors always; the rest of the engine's log only with --verbose.
void quietLog(bool verbose) {
    // The sink outlives this function, so it holds verbose by value.
    engine::log::setSink([verbose](engine::log::Level level, const std::string& tag, const std::string& message) {
        if (level != engine::log::Level::Error && !verbose) return;
        // Indexed by the level's numeric value, so the order here must follow the Level
        // enumerators.
        static const char* names[] = {"debug", "info", "error"};
        std::fprintf(stderr, "[%s] %s: %s\n", names[static_cast<int>(level)], tag.c_str(), message.c_str());
    });
}

}  // namespace

// Registers the options, parses them into one DesktopOptions, checks the combinations, then
// settles the asset and data folders before the game runs. Bad combinations and unusable folders
// leave through cl.usageError, and otherwise the game's own status is returned.
int main(int argc, char** argv) {
    desktop::DesktopOptions o;
    frontend::CommandLine cl("fuwarika");
    cl.option("--scale", "F", "window size as a multiple of 640x960 (default: 80 % of the display height)",
              [&](const std::string& v) {
                  // The number is parsed straight into o.scale and both bounds are exclusive. An
                  // explicit 0 is refused, which leaves 0 to mean "fit the display" when the
                  // option is absent. An empty string reports success, any other text is the
                  // error.
                  const bool ok = frontend::parseNumber(v, o.scale) && o.scale > 0.05f && o.scale < 20;
                  return ok ? std::string() : std::string("--scale takes a factor");
              });
    cl.flag("--fullscreen", "fill the screen", [&] { o.fullscreen = true; });
    cl.option("--renderer", "gl|cpu",
              "draw with the GPU at the screen's own pixels (gl, the default; the CPU when there is no GL) "
              "or with the CPU's 640x960 picture, letterboxed (cpu)",
              [&](const std::string& v) {
                  if (v != "gl" && v != "cpu") return std::string("--renderer takes gl or cpu");
                  // Reached only for the two accepted words, so anything that is not "gl" here is
                  // "cpu".
                  o.gpu = v == "gl";
                  return std::string();
              });
    cl.text("--data-dir", "DIR", o.dataDir,
            "where the profile and screenshot.jpg live (default: the user's data folder)");
    cl.text("--resources", "DIR", o.resources,
            "the game's assets (default: found from the program's place, installed or built)");
    cl.seed(o.seed, "fix the random seed");
    cl.frames(o.frames, "quit after N frames");
    cl.host(o.host, "the answer of a bool host method, e.g. canUnityAdsShow=true");
    cl.text("--record", "FILE", o.record,
            "write the session as a headless script (fuwarika-headless --script FILE replays it)");
    cl.text("--log", "FILE", o.log, "write the event log (JSON Lines) as fuwarika-headless --log does");
    cl.flag("--force", "let --record and --log replace files that are there (never through a link)",
            [&] { o.force = true; });
    cl.flag("--verbose", "print host calls and scene changes", [&] { o.verbose = true; });
    // The default has to be in place before parsing, so that --server can replace it and --offline
    // can clear it.
    o.server = kOnlineServiceUrl;
    cl.option("--server", "URL",
              "the online service (everyone's boards, the journal of plays, transfers); "
              "default: the release's, if any",
              [&](const std::string& v) {
                  o.server = v;
                  // Only the form of the address is checked here; nothing is contacted.
                  return online::isServerAddress(v) ? std::string()
                                                    : "--server takes http://HOST[:PORT] or https://...";
              });
    cl.flag("--offline", "no online service: the local boards alone", [&] { o.server.clear(); });
    cl.text("--transfer", "CODE", o.transfer, "carry the profile of a transfer code (引き継ぎ) to this computer first");
    // A value from parse is an exit status and ends the program here, before the display is looked
    // for or any folder is touched.
    if (auto exit = cl.parse(argc, argv)) return *exit;
    // Checked after parsing because it depends on two options, which may come in either order. An
    // empty server can come from --offline or from a default that is empty.
    if (!o.transfer.empty() && o.server.empty()) return cl.usageError("--transfer needs the online service (--server)");
    // Both names are empty when neither option is given, so equality matters only once --record
    // has a value. The comparison is of the text as typed.
    if (!o.record.empty() && o.record == o.log) return cl.usageError("--record and --log name the same file");

    if (noDisplay()) {
        std::fprintf(stderr,
                     "fuwarika: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "fuwarika-headless plays without one\n");
        // Returned before SDL is asked for a window, with a status other than 0 so that a calling
        // script can notice.
        return 2;
    }
    // Installed before the folder checks, so engine messages from there on are already filtered.
    quietLog(o.verbose);
    if (o.resources.empty()) o.resources = findResources();
    // An empty answer means the folder is usable; otherwise the text becomes the usage error. This
    // covers a folder given with --resources as well as one that was found.
    if (std::string why = frontend::checkResources(o.resources); !why.empty()) return cl.usageError(why);
    if (o.dataDir.empty()) {
        // SDL creates this folder if needed and returns an allocated path, or null on failure. The
        // path is copied into o.dataDir before being freed. A folder given with --data-dir goes
        // through useDataDir instead.
        char* pref = SDL_GetPrefPath("tarnvex", "fuwarika");
        if (!pref) return cl.usageError(std::string("no user data folder: ") + SDL_GetError());
        o.dataDir = pref;
        SDL_free(pref);
    } else if (std::string why = frontend::useDataDir(o.dataDir); !why.empty()) {
        return cl.usageError(why);
    }
    // Openers started for web pages are reaped by the system.
    std::signal(SIGCHLD, SIG_IGN);
    if (o.verbose) std::printf("fuwarika: assets in %s\n", o.resources.c_str());
    return desktop::runDesktopGame(o);
}
