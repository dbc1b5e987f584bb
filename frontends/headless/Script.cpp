/*
 * Turns script text into typed commands and commands back into text. `ScriptReader::next` cuts off
 * one line, splits it into words, checks them and fills one `Command`; its position, line number,
 * settings flag and first error carry over from call to call. `parseScript` runs that reader to
 * the end and collects the commands, while `formatCommand` writes the same grammar in reverse. A
 * change to a command's syntax therefore has to be made in both `next` and `formatCommand`.
 */
#include "Script.h"

#include "Printable.h"
#include "engine/platform/WriteFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace headless {

using frontend::printable;

namespace {

constexpr int kMaxWait = 100'000'000;
constexpr int kMaxTouchId = 15;

// The whole word must be the number: "12x" stops at the x, so `p` is not `end` and it fails. A
// value too large for an int sets `ec`.
bool parseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// For an unsigned type `from_chars` accepts no minus sign, so "-1" is an error instead of wrapping
// to a huge seed.
bool parseUnsigned(const std::string& s, unsigned& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// `from_chars` also reads "inf" and "nan", which the last test keeps out of the coordinates.
bool parseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Name tags and indexes joined by single '/': an empty step would name no child
// (and match one without a name).
bool isNodePath(const std::string& path) {
    return !path.empty() && path.front() != '/' && path.back() != '/' && path.find("//") == std::string::npos;
}

// The size test comes first because the subtraction is unsigned: for "a" and ".png", 1 - 4 would
// wrap.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

const std::vector<std::string>& knownSceneNames() {
    static const std::vector<std::string> names = {"MainMenuScene", "GameScene", "ResultScene",     "MatingScene",
                                                   "HelpScene",     "LogoScene", "SceneChangeScene"};
    return names;
}

// Blank and comment-only lines are passed over inside the loop, but still counted. Once `error_`
// is set the loop is not entered again, so later calls keep returning false with the first error.
bool ScriptReader::next(ScriptLine& out) {
    while (error_.empty() && at_ < text_.size()) {
        std::size_t end = text_.find('\n', at_);
        // A last line without a newline ends at the text's size; `at_` then lands one past it,
        // which ends the loop on the next call.
        if (end == std::string::npos) end = text_.size();
        std::string raw = text_.substr(at_, end - at_);
        at_ = end + 1;
        ++lineNo_;
        // Returns false so that each check can record its reason and leave `next` in one
        // statement.
        auto fail = [&](const std::string& why) {
            error_ = "line " + std::to_string(lineNo_) + ": " + why + " (\"" + printable(raw) + "\")";
            return false;
        };
        // The word split would drop the '\r' as white space anyway; removing it here keeps it out
        // of the line an error quotes.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A '#' cuts the line even inside a word: "press a#b" presses "a". Without one, `find`
        // gives npos and the whole line stays.
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        auto argc = w.size() - 1;
        // `quit` relies on this default and sets nothing below. A line that fails a check may
        // leave it in `out` too, so use `out` only when the result is true.
        out = ScriptLine{lineNo_, Quit{}};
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
            t.phase = cmd == "down"   ? TouchPhase::Down
                      : cmd == "move" ? TouchPhase::Move
                      : cmd == "up"   ? TouchPhase::Up
                                      : TouchPhase::Cancel;
            if (argc != 3 || !parseInt(w[1], t.id) || t.id < 0 || t.id > kMaxTouchId || !parseFloat(w[2], t.x) ||
                !parseFloat(w[3], t.y))
                return fail(cmd + " takes ID X Y");
            out.command = t;
        } else if (cmd == "tap") {
            Tap t;
            if (argc != 2 || !parseFloat(w[1], t.x) || !parseFloat(w[2], t.y)) return fail("tap takes X Y");
            out.command = t;
        } else if (cmd == "press") {
            if (argc != 1 || !isNodePath(w[1])) return fail("press takes a node path");
            out.command = Press{w[1]};
        } else if (cmd == "background" || cmd == "foreground") {
            if (argc != 0) return fail(cmd + " takes nothing");
            out.command = Lifecycle{cmd == "background"};
        } else if (cmd == "screenshot" || cmd == "dump") {
            const bool shot = cmd == "screenshot";
            if (argc != 1 || !endsWith(w[1], shot ? ".png" : ".json"))
                return fail(shot ? "screenshot takes FILE.png" : "dump takes FILE.json");
            // The script's files stay in the data folder, whoever wrote the script.
            if (std::string why = engine::platform::FolderWriter::refusal(w[1]); !why.empty())
                return fail(cmd + " writes only inside the data folder: " + why);
            if (shot) out.command = Screenshot{w[1]};
            else out.command = Dump{w[1]};
        } else if (cmd == "quit") {
            if (argc != 0) return fail("quit takes nothing");
        } else if (cmd == "settle") {
            if (argc != 0) return fail("settle takes nothing");
            out.command = Settle{};
        } else if (cmd == "seed") {
            Seed seed;
            if (argc != 1 || !parseUnsigned(w[1], seed.seed)) return fail("seed takes N");
            out.command = seed;
        } else if (cmd == "host") {
            // Splits at the first '=', so "a=b=true" gives the answer "b=true" and is refused.
            // With no '=' or a wrong word count the answer stays empty and fails the next test, so
            // `substr` further down never gets npos.
            const auto eq = argc == 1 ? w[1].find('=') : std::string::npos;
            const std::string answer = eq == std::string::npos ? "" : w[1].substr(eq + 1);
            if (eq == 0 || (answer != "true" && answer != "false")) return fail("host takes NAME=true|false");
            out.command = HostAnswer{w[1].substr(0, eq), answer == "true"};
        } else if (cmd == "store") {
            StoreSetting st;
            st.isBool = argc == 3 && w[1] == "bool";
            // Both ways test `argc` before touching `w[3]`. An unknown type such as "float" is
            // parsed as an int here and refused by the next test.
            bool valueOk = st.isBool ? (w[3] == "true" || w[3] == "false") : argc == 3 && parseInt(w[3], st.value);
            if (argc != 3 || (w[1] != "int" && w[1] != "bool") || !valueOk)
                return fail("store takes int|bool KEY VALUE");
            st.key = w[2];
            if (st.isBool) st.value = w[3] == "true";
            out.command = st;
        } else {
            return fail("unknown command");
        }
        const bool setting = std::holds_alternative<Seed>(out.command) ||
                             std::holds_alternative<HostAnswer>(out.command) ||
                             std::holds_alternative<StoreSetting>(out.command);
        // Checked after the command's own arguments, so a malformed setting reports its own
        // mistake first. Even "wait 0" closes the settings for the rest of the script.
        if (setting && settingsDone_) return fail(cmd + " must come before the first other command");
        settingsDone_ = settingsDone_ || !setting;
        return true;
    }
    return false;
}

// All or nothing: a bad line also drops the commands parsed before it. Moving from `line` is fine
// because `next` assigns it anew.
ParseResult parseScript(const std::string& text) {
    ParseResult result;
    ScriptReader reader(text);
    for (ScriptLine line; reader.next(line);) result.lines.push_back(std::move(line));
    if (!reader.error().empty()) {
        result.error = reader.error();
        result.lines.clear();
    }
    return result;
}

namespace {

std::string number(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back the same float
    return ec == std::errc() ? std::string(buf, p) : "0";
}

}  // namespace

// Names and paths are written unquoted, so they must hold no white space or '#' to read back;
// words that came through `next` hold neither.
std::string formatCommand(const Command& command) {
    if (auto* w = std::get_if<Wait>(&command)) return "wait " + std::to_string(w->frames);
    if (auto* u = std::get_if<Until>(&command)) return "until " + u->scene;
    if (auto* t = std::get_if<Touch>(&command)) {
        // Indexed by the value of `TouchPhase`, so the order must match the enum.
        static const char* names[] = {"down", "move", "up", "cancel"};
        return std::string(names[static_cast<int>(t->phase)]) + " " + std::to_string(t->id) + " " + number(t->x) + " " +
               number(t->y);
    }
    if (auto* t = std::get_if<Tap>(&command)) return "tap " + number(t->x) + " " + number(t->y);
    if (auto* p = std::get_if<Press>(&command)) return "press " + p->path;
    if (auto* l = std::get_if<Lifecycle>(&command)) return l->background ? "background" : "foreground";
    if (auto* s = std::get_if<Screenshot>(&command)) return "screenshot " + s->file;
    if (auto* d = std::get_if<Dump>(&command)) return "dump " + d->file;
    if (auto* s = std::get_if<Seed>(&command)) return "seed " + std::to_string(s->seed);
    if (auto* h = std::get_if<HostAnswer>(&command)) return "host " + h->method + (h->value ? "=true" : "=false");
    if (auto* st = std::get_if<StoreSetting>(&command))
        return "store " + std::string(st->isBool ? "bool " : "int ") + st->key + " " +
               (st->isBool ? (st->value ? "true" : "false") : std::to_string(st->value));
    if (std::holds_alternative<Settle>(command)) return "settle";
    // Whatever matched no test above ends here, so a new `Command` alternative needs its own
    // branch or it is written as "quit".
    return "quit";
}

}  // namespace headless
