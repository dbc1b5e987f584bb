// Reads C++ sources the way the asset tests need them: comments dropped, string
// literals decoded (adjacent ones joined), grouped by statement. It is a light
// scanner, not a parser: enough to find the texts and asset paths the game names.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct SourceStatement {
    std::string file;  // path relative to the scanned folder
    int line = 0;      // where the statement starts
    std::vector<std::string> literals;
    std::string code;  // the statement's text, each literal replaced by '\x01' and its index
};

// The string literals passed as the first argument of every call of `name` in
// the statement ("play" finds play("x") and ->play( "x" ), not replay("x")).
std::vector<std::string> firstArguments(const SourceStatement& st, const std::string& name);

// Every statement of every .cpp and .h under dir (files in sorted order) that
// holds at least one string literal. Statements end at ';', '{' and '}'.
std::vector<SourceStatement> scanStatements(const std::string& dir);

}  // namespace testsupport
