// The command line of the desktop game and the headless runner, parsed one way:
// the options they share take the same words, checks and messages, and the
// folders they name are checked with the error_code forms of std::filesystem, so
// no path the system refuses (a loop of links, a name too long) aborts a program.
#pragma once

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace frontend {

class CommandLine {
public:
    explicit CommandLine(std::string program) : program_(std::move(program)) {}

    // An option without a value.
    void flag(const char* name, const char* help, std::function<void()> set);
    // An option with a value; `take` returns why the value is refused, or "".
    void option(const char* name, const char* value, const char* help,
                std::function<std::string(const std::string&)> take);

    // The options both programs take.
    void text(const char* name, const char* value, std::string& out, const char* help);
    void seed(std::optional<unsigned>& out, const char* help);
    void frames(std::optional<long>& out, const char* help);
    void host(std::map<std::string, bool>& out, const char* help);

    // Reads the arguments: nullopt to go on, else the exit status (0 after -h, 2
    // after a usage error, which is printed with the usage).
    std::optional<int> parse(int argc, char** argv);
    // Prints "program: message" and the usage to stderr; returns 2.
    int usageError(const std::string& message) const;
    std::string usage() const;

private:
    struct Entry {
        std::string name, value, help;
        std::function<void()> set;
        std::function<std::string(const std::string&)> take;
    };
    std::string program_;
    std::vector<Entry> entries_;
};

// The whole of `s` as a number (no sign or space around it for unsigned; no locale).
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// "" when `dir` is a directory; else why not, for the user.
std::string checkResources(const std::string& dir);
// Makes `dir` and its parents when they are missing; "" when it is a directory now.
std::string useDataDir(const std::string& dir);
// A new directory under the system's temporary folder, or "" when none can be made.
std::string makeTempDataDir(const std::string& program);

}  // namespace frontend
