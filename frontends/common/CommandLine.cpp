/*
 * Keeps a table of options with a callback for each, and walks the arguments once, running the
 * callback of the option it finds. Options must be registered before parse(), and the variables
 * the typed helpers write to must still exist when it runs. A callback or folder check reports
 * trouble as text, with an empty string for success; makeTempDataDir() is the reverse and returns
 * an empty string on failure.
 */
#include "CommandLine.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "Printable.h"

namespace frontend {

// `set` must be callable: parse() tells a flag from an option with a value by that alone.
void CommandLine::flag(const char* name, const char* help, std::function<void()> set) {
    entries_.push_back({name, "", help, std::move(set), {}});
}

void CommandLine::option(const char* name, const char* value, const char* help,
                         std::function<std::string(const std::string&)> take) {
    entries_.push_back({name, value, help, {}, std::move(take)});
}

void CommandLine::text(const char* name, const char* value, std::string& out, const char* help) {
    option(name, value, help, [&out](const std::string& v) {
        out = v;
        return std::string();
    });
}

void CommandLine::seed(std::optional<unsigned>& out, const char* help) {
    option("--seed", "N", help, [&out](const std::string& v) {
        // Parsed into a local first, so a refused value leaves `out` alone. "-1", "12x" and a
        // number too large for unsigned are all refused.
        unsigned seed = 0;
        if (!parseNumber(v, seed)) return std::string("--seed takes a non-negative integer");
        out = seed;
        return std::string();
    });
}

void CommandLine::frames(std::optional<long>& out, const char* help) {
    option("--frames", "N", help, [&out](const std::string& v) {
        long frames = 0;
        // A signed type lets "-5" through parseNumber, hence the second test; 0 is accepted.
        if (!parseNumber(v, frames) || frames < 0) return std::string("--frames takes a non-negative integer");
        out = frames;
        return std::string();
    });
}

void CommandLine::host(std::map<std::string, bool>& out, const char* help) {
    option("--host", "NAME=true|false", help, [&out](const std::string& v) {
        const auto eq = v.find('=');
        // Without '=' the whole word becomes the name and the answer stays empty, which is
        // refused. "a=b=true" splits at the first '=' and fails on the answer "b=true".
        const std::string name = v.substr(0, eq), answer = eq == std::string::npos ? "" : v.substr(eq + 1);
        if (name.empty() || (answer != "true" && answer != "false"))
            return std::string("--host takes NAME=true or NAME=false");
        out[name] = answer == "true";
        return std::string();
    });
}

// Callbacks run as the words are read, so those before a bad word have already taken effect when 2
// is returned.
std::optional<int> CommandLine::parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
        const Entry* entry = nullptr;
        // The search runs to the end, so of two entries with one name the later wins.
        for (const Entry& e : entries_)
            if (e.name == arg) entry = &e;
        if (!entry) return usageError("unknown option " + printable(arg));
        if (entry->set) {
            entry->set();
            continue;
        }
        if (i + 1 >= argc) return usageError(arg + " needs a value");
        // The next word is taken whatever it looks like: after an option with a value, "-h" is
        // that value and not a call for help.
        if (std::string why = entry->take(argv[++i]); !why.empty()) return usageError(why);
    }
    return std::nullopt;
}

int CommandLine::usageError(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), message.c_str(), usage().c_str());
    return 2;
}

std::string CommandLine::usage() const {
    std::string out = "usage: " + program_ + " [options]\n";
    for (const Entry& e : entries_) {
        std::string left = "  " + e.name + (e.value.empty() ? "" : " " + e.value);
        // The help column starts at 23; a longer option takes its help after two spaces.
        left += left.size() < 23 ? std::string(23 - left.size(), ' ') : "  ";
        // A help of two lines goes on under its column.
        std::string help = e.help;
        // The search resumes 24 further on, past the line break and the 23 spaces just inserted.
        for (auto at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 24))
            help.insert(at + 1, std::string(23, ' '));
        out += left + help + "\n";
    }
    out += "  -h, --help           this text\n";
    return out;
}

std::string checkResources(const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return {};
    return "no resources directory at " + printable(dir) + (ec ? " (" + ec.message() + ")" : "");
}

std::string useDataDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // This check decides, since create_directories also returns false for a directory that was
    // already there.
    if (std::filesystem::is_directory(dir, ec)) return {};
    return "cannot use data directory " + printable(dir) + (ec ? " (" + ec.message() + ")" : "");
}

std::string makeTempDataDir(const std::string& program) {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    std::string pattern = ((ec ? std::filesystem::path("/tmp") : tmp) / (program + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a writable
    // string ending in them. Nothing here removes the directory later.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace frontend
