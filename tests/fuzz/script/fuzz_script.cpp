// libFuzzer target for the headless runner's script parser: never crash, a
// refused script names its line and keeps no commands, and an accepted one holds
// only commands in the ranges the runner trusts (touch ids, waits, line numbers).
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "Script.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    headless::ParseResult r = headless::parseScript(text);
    if (!r.ok()) {
        fuzz::check(r.lines.empty(), "script", "a refused script kept commands");
        fuzz::check(r.error.rfind("line ", 0) == 0, "script", "an error without its line number");
        return 0;
    }
    int previous = 0;
    for (const headless::ScriptLine& l : r.lines) {
        fuzz::check(l.line > previous, "script", "line numbers out of order");
        previous = l.line;
        if (const auto* t = std::get_if<headless::Touch>(&l.command))
            fuzz::check(t->id >= 0 && t->id <= 15, "script", "a touch id out of range");
        if (const auto* w = std::get_if<headless::Wait>(&l.command))
            fuzz::check(w->frames >= 0, "script", "a negative wait");
    }
    return 0;
}
