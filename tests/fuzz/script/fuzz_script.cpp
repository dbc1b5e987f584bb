// libFuzzer target for the headless runner's script parser: never crash, a
// refused script names its line, keeps no commands and echoes the line safely (no
// control byte, a bounded length), and an accepted one holds only commands in the
// ranges the runner trusts (touch ids, waits, line numbers, node paths without an
// empty step, files that stay in the data folder).
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "Script.h"
#include "engine/platform/ReadFile.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    headless::ParseResult r = headless::parseScript(text);
    if (!r.ok()) {
        fuzz::check(r.lines.empty(), "script", "a refused script kept commands");
        fuzz::check(r.error.rfind("line ", 0) == 0, "script", "an error without its line number");
        fuzz::check(r.error.size() < 300, "script", "an error that echoes too much");
        for (unsigned char c : r.error) fuzz::check(c >= 0x20 && c != 0x7F, "script", "a control byte in an error");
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
        if (const auto* s = std::get_if<headless::Screenshot>(&l.command))
            fuzz::check(engine::platform::staysInFolder(s->file), "script", "a screenshot that leaves the data folder");
        if (const auto* d = std::get_if<headless::Dump>(&l.command))
            fuzz::check(engine::platform::staysInFolder(d->file), "script", "a dump that leaves the data folder");
        if (const auto* p = std::get_if<headless::Press>(&l.command))
            fuzz::check(("/" + p->path + "/").find("//") == std::string::npos, "script",
                        "an empty step in a node path");
    }
    return 0;
}
