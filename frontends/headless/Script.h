// The headless runner's input scripts: one command a line, '#' starts a comment.
// Parsing is strict (a bad line is an error with its line number), because a
// script that silently skips a line reproduces the wrong bug.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace headless {

struct Wait {
    int frames = 0;
};
struct Until {
    std::string scene;
};
enum class TouchPhase { Down, Move, Up, Cancel };
struct Touch {
    TouchPhase phase = TouchPhase::Down;
    int id = 0;
    float x = 0, y = 0;
};
struct Tap {
    float x = 0, y = 0;
};
struct Press {
    std::string path;
};
struct Lifecycle {
    bool background = true;
};
struct Screenshot {
    std::string file;
};
struct Dump {
    std::string file;
};
struct Quit {};
// Waits (in real time, no frame runs) for the answers to what the online service
// was sent, as a player waits at a screen for the network.
struct Settle {};
// Settings of the whole run; only before the first other command.
struct Seed {
    unsigned seed = 0;
};
struct HostAnswer {
    std::string method;
    bool value = false;
};
// A value the profile holds when the game starts (a recorded session's start).
struct StoreSetting {
    std::string key;
    bool isBool = false;
    int32_t value = 0;
};

using Command = std::variant<Wait, Until, Touch, Tap, Press, Lifecycle, Screenshot, Dump, Quit, Seed, HostAnswer,
                             StoreSetting, Settle>;

struct ScriptLine {
    int line = 0;  // 1-based line in the source
    Command command;
};

struct ParseResult {
    std::vector<ScriptLine> lines;
    std::string error;  // empty when the whole script parsed
    bool ok() const { return error.empty(); }
};

// The scene names `until` accepts: the game's layer classes.
const std::vector<std::string>& knownSceneNames();

// Reads a script one command at a time, so a long one is never held as commands
// (a script may be 64 MiB: millions of lines). The text is not copied and must
// outlive the reader.
class ScriptReader {
public:
    explicit ScriptReader(const std::string& text) : text_(text) {}
    // The next command: true and `out`, or false at the end or at the first bad
    // line (then error() says which and why).
    bool next(ScriptLine& out);
    const std::string& error() const { return error_; }

private:
    const std::string& text_;
    std::size_t at_ = 0;
    int lineNo_ = 0;
    bool settingsDone_ = false;
    std::string error_;
};

// The whole script at once (tests, the recorder's checks, the fuzzer).
ParseResult parseScript(const std::string& text);

// The line that parses back to `command` exactly (coordinates to the last bit),
// for programs that write scripts (the desktop's recorder).
std::string formatCommand(const Command& command);

}  // namespace headless
