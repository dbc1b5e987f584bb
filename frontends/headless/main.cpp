// fuwarika-headless: the real game with no window and no audio device, at exactly
// 1/60 s a frame, as fast as the machine allows; driven by a script, writing an
// event log. See frontends/headless/README.md. The command line is the desktop
// game's (frontends/common/CommandLine).
//
// Features:
//  [x] scripts: touches, taps, presses of named nodes, waits, the lifecycle, screenshots, node dumps
//  [x] the event log (JSON Lines), the same as the desktop's --log
//  [x] host answers and unbound methods chosen per run (--host, --unbound)
//  [x] the real mixer without a device (--mixer), no drawing (--no-draw), no worker (--no-workers)
//  [ ] a window, a sound device, real time (the desktop game has them)
#include <cstdio>
#include <memory>
#include <string>

#include "Cloud.h"
#include "CommandLine.h"
#include "Printable.h"
#include "Runner.h"
#include "ScriptFile.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/WriteFile.h"

int main(int argc, char** argv) {
    headless::RunnerOptions options;
    options.resources = FUWARIKA_DEFAULT_RESOURCES;
    std::string scriptPath;
    frontend::CommandLine cl("fuwarika-headless");
    cl.text("--resources", "DIR", options.resources, "asset root (default: the repository's resources/)");
    cl.text("--data-dir", "DIR", options.dataDir,
            "writable directory: profile and screenshot.jpg (default: a new temp dir)");
    cl.seed(options.seed, "seed the game's random numbers with N instead of the time");
    cl.frames(options.frames, "stop after N frames");
    cl.text("--script", "FILE", scriptPath, "commands to run ('-' for standard input)");
    cl.host(options.host, "the answer of a bool host method (default false)");
    cl.option("--unbound", "NAME", "that host method cannot be bound", [&](const std::string& name) {
        options.unbound.insert(name);
        return std::string();
    });
    cl.text("--log", "FILE", options.logPath,
            "write the event log (JSON Lines) to FILE, a new file ('-' for standard output)");
    cl.flag("--force", "let --log replace a file that is there (never through a link)",
            [&] { options.replaceLog = true; });
    cl.option("--max-frames", "N", "refuse to run past N frames (default: an hour of frames, 216000)",
              [&](const std::string& v) {
                  const bool ok = frontend::parseNumber(v, options.budget.frames) && options.budget.frames > 0;
                  return ok ? std::string() : std::string("--max-frames takes a positive integer");
              });
    cl.flag("--no-draw", "skip drawing frames (screenshots still draw)", [&] { options.draw = false; });
    cl.flag("--mixer", "decode the sounds in the real mixer (no device)", [&] { options.mixer = true; });
    cl.flag("--no-workers",
            "read and decode every file on the frame thread, where it is needed,\nand draw every row of a frame there",
            [&] { options.workers = false; });
    cl.option("--pictures", "1|2", "the picture set: 2 draws with the 2x pictures, and screenshots at 1280 x 1920",
              [&](const std::string& v) {
                  if (v != "1" && v != "2") return std::string("--pictures takes 1 or 2");
                  options.pictureScale = v == "2" ? 2 : 1;
                  return std::string();
              });
    cl.flag("--local-services", "leaderboards and achievements on the local screens, as on the desktop",
            [&] { options.localServices = true; });
    std::string server, transfer;
    cl.option("--server", "URL", "play online: the session's journal goes to the service at URL (http or https)",
              [&](const std::string& v) {
                  server = v;
                  return online::isServerAddress(v) ? std::string()
                                                    : "--server takes http://HOST[:PORT] or https://...";
              });
    cl.text("--transfer", "CODE", transfer, "with --server: carry the profile of CODE here before the game starts");
    if (auto exit = cl.parse(argc, argv)) return *exit;
    if (!transfer.empty() && server.empty()) return cl.usageError("--transfer needs --server");

    if (std::string why = frontend::checkResources(options.resources); !why.empty()) return cl.usageError(why);
    if (options.dataDir.empty()) {
        options.dataDir = frontend::makeTempDataDir("fuwarika");
        if (options.dataDir.empty()) return cl.usageError("cannot make a temporary data directory");
        std::fprintf(stderr, "fuwarika-headless: data directory %s\n", options.dataDir.c_str());
    } else if (std::string why = frontend::useDataDir(options.dataDir); !why.empty()) {
        return cl.usageError(why);
    }
    if (!scriptPath.empty()) {
        std::string why = headless::readScriptFile(scriptPath, options.script);
        if (!why.empty())
            return cl.usageError("cannot read the script " + frontend::printable(scriptPath) + ": " + why);
    }

    // Nobody reads a log that goes to no file.
    if (options.logPath.empty()) options.keepLog = false;
    else if (!scriptPath.empty() && scriptPath != "-" && options.logPath != "-" &&
             engine::platform::sameFile(scriptPath, options.logPath))
        return cl.usageError("--log names the script itself");

    // One game per data folder, taken before the online journal reads or writes there.
    const engine::platform::FolderLock lock(options.dataDir);
    if (!lock.held()) {
        std::fprintf(stderr, "fuwarika-headless: %s\n", lock.error().c_str());
        return 2;
    }
    options.folderLocked = true;
    std::unique_ptr<online::Cloud> cloud;
    if (!server.empty()) {
        cloud =
            std::make_unique<online::Cloud>(online::CloudSettings{options.dataDir, server}, online::makeHttp(server));
        options.watch = cloud.get();
    }
    if (!transfer.empty()) {
        bool redeemed = false;
        std::string why = "サーバーにつながりません";
        cloud->redeem(transfer, [&](bool ok, const std::string& w) {
            redeemed = ok;
            why = w;
        });
        cloud->settle(headless::Runner::kNetworkSeconds);
        if (!redeemed) {
            std::fprintf(stderr, "fuwarika-headless: the transfer code was not taken: %s\n", why.c_str());
            return 3;
        }
    }

    headless::Runner runner(options);
    headless::RunResult result = runner.run();
    if (cloud) {
        const online::Journal& j = cloud->journal();
        std::fprintf(stderr, "fuwarika-headless: online: %s, %zu piece(s) waiting%s\n",
                     j.player() ? j.player()->name.c_str() : "not registered", j.waiting(),
                     j.stopped() == online::Stop::None       ? ""
                     : j.stopped() == online::Stop::ReadOnly ? ", read-only (carried to another device)"
                                                             : (", refused: " + j.stopReason()).c_str());
    }
    if (result.exitCode != 0) {
        std::fprintf(stderr, "fuwarika-headless: %s\n", result.error.c_str());
        return result.exitCode;
    }
    return 0;
}
