/*
 * Turns source text into statements in one pass over the characters. scanStatements collects and
 * sorts the files and hands each to scanFile, which drops comments, decodes literals into a list
 * and leaves a numbered marker for each in the statement's code. firstArguments later follows
 * those markers back to the texts, so both must agree on the marker's form. Since literal texts
 * never enter the code, a call named inside a string is not found.
 */
#include "support/SourceScan.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

// Encodes one code point as one to four bytes: 0x3042 is under 0x10000 and becomes e3 81 82.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
}

void scanFile(const std::string& rel, const std::string& src, std::vector<SourceStatement>& out) {
    SourceStatement st{rel, 1, {}, {}};
    int line = 1;
    bool lastWasLiteral = false;  // adjacent literals ("a" "b") are one string
    auto endStatement = [&] {
        if (!st.literals.empty()) out.push_back(st);
        st = SourceStatement{rel, line, {}, {}};
        lastWasLiteral = false;
    };
    auto addLiteral = [&](const std::string& text) {
        if (lastWasLiteral) {
            st.literals.back() += text;
        } else {
            // play("a") is kept as play( then \x01, 0, a space and the closing parenthesis. The
            // space ends the index, so digits that follow in the code cannot join it.
            st.code += '\x01';
            st.code += std::to_string(st.literals.size());
            st.code += ' ';
            st.literals.push_back(text);
        }
        lastWasLiteral = true;
    };
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            st.code += ' ';
            if (st.literals.empty()) st.line = line;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            // Steps back so that the loop's own increment lands on the newline, which then gets
            // counted.
            --i;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) line += src[i++] == '\n';
            ++i;
            continue;
        }
        if (c == '\'') {  // a character literal, possibly '"' or '\''
            i += (i + 1 < src.size() && src[i + 1] == '\\') ? 3 : 2;
            continue;
        }
        if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {  // raw string R"d( ... )d"
            const size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // The delimiter may be empty: R"x(a)x" closes at )x" and R"(a)" at )".
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const size_t end = src.find(close, open);
            // Unterminated text stops the scan, but literals the statement has gathered so far are
            // still kept by the final endStatement.
            if (end == std::string::npos) break;
            std::string text = src.substr(open + 1, end - open - 1);
            line += int(std::count(text.begin(), text.end(), '\n'));
            addLiteral(text);
            i = end + close.size() - 1;
            continue;
        }
        if (c == '"') {
            std::string text;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                if (src[i] == '\\' && i + 1 < src.size()) {
                    const char e = src[++i];
                    const size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : 0;
                    // i stands on the u or U; skipping the digits leaves it on the last one, and
                    // the loop moves on.
                    if (digits && i + digits < src.size()) {
                        appendUtf8(text, char32_t(std::strtoul(src.substr(i + 1, digits).c_str(), nullptr, 16)));
                        i += digits;
                    } else {
                        text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    }
                } else {
                    text += src[i];
                }
            }
            addLiteral(text);
            continue;
        }
        if (c == ';' || c == '{' || c == '}') {
            endStatement();
            continue;
        }
        // Blanks, newlines and comments between two literals leave the flag set, so they still
        // join; other code, such as a comma, clears it.
        if (c != ' ' && c != '\t' && c != '\r') lastWasLiteral = false;
        st.code += c;
    }
    endStatement();
}

}  // namespace

std::vector<std::string> firstArguments(const SourceStatement& st, const std::string& name) {
    std::vector<std::string> out;
    const std::string& code = st.code;
    for (size_t p = code.find(name); p != std::string::npos; p = code.find(name, p + 1)) {
        const bool wordStart = p == 0 || !(std::isalnum(static_cast<unsigned char>(code[p - 1])) || code[p - 1] == '_');
        size_t q = p + name.size();
        while (q < code.size() && std::isspace(static_cast<unsigned char>(code[q]))) ++q;
        if (!wordStart || q >= code.size() || code[q] != '(') continue;
        ++q;
        while (q < code.size() && std::isspace(static_cast<unsigned char>(code[q]))) ++q;
        // Only a marker right after the parenthesis counts, so play(id, "x") yields nothing.
        if (q < code.size() && code[q] == '\x01') {
            const size_t index = std::strtoul(code.c_str() + q + 1, nullptr, 10);
            if (index < st.literals.size()) out.push_back(st.literals[index]);
        }
    }
    return out;
}

std::vector<SourceStatement> scanStatements(const std::string& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return {};
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
    }
    // Directory order is unspecified, so sorting keeps the results the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<SourceStatement> out;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        scanFile(std::filesystem::relative(f, dir).string(), ss.str(), out);
    }
    return out;
}

}  // namespace testsupport
