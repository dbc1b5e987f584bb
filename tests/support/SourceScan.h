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
};

// Every statement of every .cpp and .h under dir (files in sorted order) that
// holds at least one string literal. Statements end at ';', '{' and '}'.
std::vector<SourceStatement> scanStatements(const std::string& dir);

}  // namespace testsupport
