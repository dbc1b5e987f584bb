#include "Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace headless {

namespace {

constexpr int kMaxWait = 100'000'000;
constexpr int kMaxTouchId = 15;

bool parseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

const std::vector<std::string>& knownSceneNames() {
    static const std::vector<std::string> names = {"MainMenuScene", "GameScene",  "ResultScene",     "MatingScene",
                                                   "HelpScene",     "LogoScene",  "SceneChangeScene"};
    return names;
}

ParseResult parseScript(const std::string& text) {
    ParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        result.error = "line " + std::to_string(lineNo) + ": " + why + " (\"" + raw + "\")";
        result.lines.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        auto argc = w.size() - 1;
        ScriptLine out{lineNo, Quit{}};
        if (cmd == "wait") {
            int n = 0;
            if (argc != 1 || !parseInt(w[1], n) || n < 0 || n > kMaxWait) return fail("wait takes a frame count");
            out.command = Wait{n};
        } else if (cmd == "until") {
            const auto& names = knownSceneNames();
            if (argc != 1 || std::find(names.begin(), names.end(), w[1]) == names.end())
                return fail("until takes a scene class name");
            out.command = Until{w[1]};
        } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
            Touch t;
            t.phase = cmd == "down" ? TouchPhase::Down : cmd == "move" ? TouchPhase::Move
                    : cmd == "up"   ? TouchPhase::Up   : TouchPhase::Cancel;
            if (argc != 3 || !parseInt(w[1], t.id) || t.id < 0 || t.id > kMaxTouchId || !parseFloat(w[2], t.x) ||
                !parseFloat(w[3], t.y))
                return fail(cmd + " takes ID X Y");
            out.command = t;
        } else if (cmd == "tap") {
            Tap t;
            if (argc != 2 || !parseFloat(w[1], t.x) || !parseFloat(w[2], t.y)) return fail("tap takes X Y");
            out.command = t;
        } else if (cmd == "press") {
            if (argc != 1) return fail("press takes a node path");
            out.command = Press{w[1]};
        } else if (cmd == "background" || cmd == "foreground") {
            if (argc != 0) return fail(cmd + " takes nothing");
            out.command = Lifecycle{cmd == "background"};
        } else if (cmd == "screenshot") {
            if (argc != 1 || !endsWith(w[1], ".png"))
                return fail("screenshot takes FILE.png");
            out.command = Screenshot{w[1]};
        } else if (cmd == "dump") {
            if (argc != 1 || !endsWith(w[1], ".json"))
                return fail("dump takes FILE.json");
            out.command = Dump{w[1]};
        } else if (cmd == "quit") {
            if (argc != 0) return fail("quit takes nothing");
        } else {
            return fail("unknown command");
        }
        result.lines.push_back(std::move(out));
    }
    return result;
}

}  // namespace headless
