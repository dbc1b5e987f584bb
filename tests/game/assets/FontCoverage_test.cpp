// Every character the game draws with a bitmap font is in that font: the texts
// the screens are designed with, and every text the game's sources hand to a
// label. A missing glyph would show as a gap on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "engine/core/Context.h"
#include "engine/platform/Log.h"
#include "engine/render/BitmapFontCache.h"
#include "support/AssetNames.h"
#include "support/Paths.h"
#include "support/SourceScan.h"

namespace {

const std::string kRound = "fonts/Nikumaru.fnt";
const std::string kGold = "fonts/GoldFont.fnt";
const std::string kGrowth = "fonts/GrouwthFont_Area-export.fnt";

struct FontTexts {
    std::string font;
    std::vector<std::string> texts;  // printf-style where the screen formats them
};

// The texts as the screens are designed, font by font.
const std::vector<FontTexts> kScreenTexts = {
    {kRound,
     {"獲得EXP",
      "成長率",
      "糖度",
      "サイズ",
      "価格",
      "%d",
      "%.2f%%",
      "%.1f度",
      "%.1fg",
      "広告視聴で\n経験値%d倍!!",
      "広告視聴で\n入手金額%d倍!!",
      "生産者レベル : %d",
      "EXP : %02d",
      "所持金",
      "%d円",
      "最高価格",
      "累計売上",
      "大きさ",
      "色",
      "香り",
      "BGM",
      "SE",
      "擬音表示",
      "所持金 : ",
      "+%d"}},
    {kGold, {"%d円"}},
    {kGrowth, {"%.2f%%", "%02d.%02d"}},
};

class FontCoverage : public ::testing::Test {
protected:
    void SetUp() override { context_.paths().assetRoot = testsupport::resourcesDir(); }

    engine::render::BitmapFont* font(const std::string& path) {
        auto f = context_.get<engine::render::BitmapFontCache>().font(path);
        held_.push_back(f);
        return f.get();
    }

    // The characters of text (after format expansion) that font lacks.
    std::string missing(const std::string& fontPath, const std::string& text) {
        engine::render::BitmapFont* f = font(fontPath);
        if (!f) return "(font not loadable)";
        std::string out;
        std::set<char32_t> seen;
        const std::string chars = testsupport::printableChars(text);
        for (char32_t cp : testsupport::toCodePoints(chars)) {
            if (seen.insert(cp).second && !f->glyph(cp)) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "U+%04X ", unsigned(cp));
                out += buf;
            }
        }
        return out;
    }

    engine::Context context_;
    std::vector<engine::RefPtr<engine::render::BitmapFont>> held_;
};

TEST_F(FontCoverage, screenTextsAreCovered) {
    for (const auto& ft : kScreenTexts)
        for (const auto& text : ft.texts) EXPECT_EQ(missing(ft.font, text), "") << ft.font << ": \"" << text << "\"";
}

TEST_F(FontCoverage, everyFontHasPrintableAsciiOrItsOwnSet) {
    std::string ascii;
    for (char c = 0x20; c < 0x7f; ++c) ascii += c == '%' ? std::string("%%") : std::string(1, c);
    EXPECT_EQ(missing(kRound, ascii), "");
    EXPECT_EQ(missing(kGold, "0123456789円"), "");
    EXPECT_EQ(missing(kGrowth, "0123456789.%%:"), "");
}

// A literal that reads as on-screen text rather than a name, a path or a log
// line: it holds kana or kanji, or it is a format with no words of its own
// ("%.2f%%", "%d円", "%02d.%02d", "+%d").
bool isScreenText(const std::string& lit) {
    if (lit.empty() || testsupport::hasAssetExtension(lit)) return false;
    if (std::any_of(lit.begin(), lit.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) return true;
    if (lit.find('%') == std::string::npos) return false;
    bool inConversion = false;
    for (char c : lit) {
        if (c == '%') inConversion = !inConversion;
        else if (std::isalpha(static_cast<unsigned char>(c))) {
            if (!inConversion) return false;  // a word: a message, not a label
            inConversion = false;
        }
    }
    return true;
}

// Texts in game sources. Labels get their text through variables, so the
// scan works per file: every screen text of a file that draws with fonts must
// be covered by one of those fonts; and anything with kana or kanji, wherever
// it is, by the rounded font, the one font that has them (the tweet text too,
// which is harmless).
TEST_F(FontCoverage, textsInGameSourcesAreCovered) {
    auto statements = testsupport::scanStatements(testsupport::sourceDir() + "/game");
    // The local services' screens draw with the game's fonts too, and show the online
    // service's notices and the players' names the server makes.
    for (const char* dir : {"/frontends/local", "/frontends/online", "/server"})
        for (auto& st : testsupport::scanStatements(testsupport::sourceDir() + dir))
            statements.push_back(std::move(st));
    std::map<std::string, std::set<std::string>> fontsOfFile;
    for (const auto& st : statements)
        for (const auto& lit : st.literals)
            if (lit == kRound || lit == kGold || lit == kGrowth) fontsOfFile[st.file].insert(lit);
    for (const auto& st : statements) {
        const auto fonts = fontsOfFile.find(st.file);
        for (const auto& lit : st.literals) {
            if (!isScreenText(lit)) continue;
            const std::string at = st.file + ":" + std::to_string(st.line) + " \"" + lit + "\"";
            if (fonts != fontsOfFile.end()) {
                std::string best = "(none)";
                for (const auto& f : fonts->second) {
                    const std::string m = missing(f, lit);
                    if (best == "(none)" || m.size() < best.size()) best = m;
                }
                EXPECT_EQ(best, "") << at << " is not covered by any font its file draws with";
            }
            if (std::any_of(lit.begin(), lit.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
                EXPECT_EQ(missing(kRound, lit), "") << at;
            }
        }
    }
    // Once the scenes exist they must name their fonts where the scanner sees them.
    if (!testsupport::scanStatements(testsupport::sourceDir() + "/game/scenes/result").empty()) {
        EXPECT_GE(fontsOfFile.size(), 3u) << "few files with a font path found in game/";
    }
}

}  // namespace
