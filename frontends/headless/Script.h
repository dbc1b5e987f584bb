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

using Command =
    std::variant<Wait, Until, Touch, Tap, Press, Lifecycle, Screenshot, Dump, Quit, Seed, HostAnswer, StoreSetting>;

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

ParseResult parseScript(const std::string& text);

// The line that parses back to `command` exactly (coordinates to the last bit),
// for programs that write scripts (the desktop's recorder).
std::string formatCommand(const Command& command);

}  // namespace headless
