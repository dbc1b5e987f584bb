// fuwarika-headless: the real game with no window and no audio device, at exactly
// 1/60 s a frame, as fast as the machine allows; driven by a script, writing an
// event log. See frontends/headless/README.md.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Printable.h"
#include "Runner.h"
#include "ScriptFile.h"

namespace {

const char* kUsage =
    "usage: fuwarika-headless [options]\n"
    "  --resources DIR      asset root (default: the repository's resources/)\n"
    "  --data-dir DIR       writable directory: profile and screenshot.jpg (default: a new temp dir)\n"
    "  --seed N             seed the game's random numbers with N instead of the time\n"
    "  --frames N           stop after N frames\n"
    "  --script FILE        commands to run ('-' for standard input)\n"
    "  --host NAME=true|false  the answer of a bool host method (default false)\n"
    "  --unbound NAME       that host method cannot be bound\n"
    "  --log FILE           write the event log (JSON Lines) to FILE\n"
    "  --no-draw            skip drawing frames (screenshots still draw)\n"
    "  --mixer              decode the sounds in the real mixer (no device)\n"
    "  --no-workers         read and decode every file on the frame thread, where it is needed,\n"
    "                       and draw every row of a frame there\n"
    "  -h, --help           this text\n";

// Returns the status for main to return itself, so every refusal here or in main is one statement.
// The usage text goes to standard error, leaving standard output to an explicit --help.
int usageError(const std::string& message) {
    std::fprintf(stderr, "fuwarika-headless: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Succeeds only when the number fills the whole string: for "12x" the conversion stops at the x,
// short of the end, and is refused. Empty input and values too large for T come back as an error
// code. from_chars also takes no leading space or plus sign.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Works in stages: options, resource directory, data directory, script, then the run. Each stage
// returns on failure, so the runner is built only once its directories exist and the script text
// is loaded.
int main(int argc, char** argv) {
    headless::RunnerOptions options;
    options.resources = FUWARIKA_DEFAULT_RESOURCES;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures the loop index by reference and advances it, so the loop does not then read the
        // value as an option. The next argument is taken whatever it looks like, even with a
        // leading dash.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--no-draw") {
            options.draw = false;
        } else if (arg == "--mixer") {
            options.mixer = true;
        } else if (arg == "--no-workers") {
            options.workers = false;
        } else if (arg == "--resources" || arg == "--data-dir" || arg == "--seed" || arg == "--frames" ||
                   arg == "--script" || arg == "--host" || arg == "--unbound" || arg == "--log") {
            if (!value(v)) return usageError(arg + " needs a value");
            // A repeated option replaces the earlier value, except --unbound, which collects
            // names.
            if (arg == "--resources") options.resources = v;
            else if (arg == "--data-dir") options.dataDir = v;
            else if (arg == "--script") scriptPath = v;
            else if (arg == "--log") options.logPath = v;
            else if (arg == "--unbound") options.unbound.insert(v);
            else if (arg == "--seed") {
                unsigned seed = 0;
                if (!parseNumber(v, seed)) return usageError("--seed takes a non-negative integer");
                options.seed = seed;
            } else if (arg == "--frames") {
                long frames = 0;
                // long is signed, so "-5" parses and needs its own test; the unsigned seed already
                // refuses a minus sign while parsing.
                if (!parseNumber(v, frames) || frames < 0) return usageError("--frames takes a non-negative integer");
                options.frames = frames;
            } else if (arg == "--host") {
                // Splits at the first '='. "a=true" gives the name "a" and the answer "true"; with
                // no '=' the whole text becomes the name and the answer stays empty, which the
                // next test refuses.
                auto eq = v.find('=');
                std::string name = v.substr(0, eq), answer = eq == std::string::npos ? "" : v.substr(eq + 1);
                if (name.empty() || (answer != "true" && answer != "false"))
                    return usageError("--host takes NAME=true or NAME=false");
                options.host[name] = answer == "true";
            }
        } else {
            return usageError("unknown option " + headless::printable(arg));
        }
    }

    // The error_code forms throughout: a path the system refuses is a message, not an abort.
    std::error_code ec;
    // With an error code the call returns false on failure, so a missing path, a plain file and an
    // unreadable parent all end in this message.
    if (!std::filesystem::is_directory(options.resources, ec))
        return usageError("no resources directory at " + headless::printable(options.resources));
    if (options.dataDir.empty()) {
        std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        // mkdtemp needs the six trailing X characters and overwrites them in place, so the pattern
        // is a writable string that afterwards holds the real path.
        std::string pattern = ((ec ? std::filesystem::path("/tmp") : tmp) / "fuwarika-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return usageError("cannot make a temporary data directory");
        options.dataDir = pattern;
        // The name is made up at run time, so printing it is how the user finds the profile and
        // screenshots.
        std::fprintf(stderr, "fuwarika-headless: data directory %s\n", options.dataDir.c_str());
    } else {
        // The result is not examined here: whether the directory was just made, already existed or
        // could not be made, the check that follows decides.
        std::filesystem::create_directories(options.dataDir, ec);
        if (!std::filesystem::is_directory(options.dataDir, ec))
            return usageError("cannot use data directory " + headless::printable(options.dataDir));
    }
    if (!scriptPath.empty()) {
        std::string why = headless::readScriptFile(scriptPath, options.script);
        if (!why.empty()) return usageError("cannot read the script " + headless::printable(scriptPath) + ": " + why);
    }

    headless::Runner runner(options);
    headless::RunResult result = runner.run();
    if (result.exitCode != 0) {
        std::fprintf(stderr, "fuwarika-headless: %s\n", result.error.c_str());
        return result.exitCode;
    }
    return 0;
}
