// The source scan that the asset and font tests rely on: on a small fixture it
// finds what game code would name, and nothing that only looks like it.
#include <gtest/gtest.h>

#include <fstream>

#include "support/AssetNames.h"
#include "support/Paths.h"
#include "support/SourceScan.h"

namespace {

// Keeps the order and any duplicates of the refs, so a comparison with a literal list pins both as
// well as the names.
std::vector<std::string> paths(const std::vector<testsupport::AssetRef>& refs) {
    std::vector<std::string> out;
    for (const auto& r : refs) out.push_back(r.path);
    return out;
}

TEST(AssetScan, findsPlainFormattedAndJoinedNamesButNotComments) {
    const std::string dir = testsupport::makeTempDir("assetscan");
    std::ofstream(dir + "/Scene.cpp") << R"src(
// "Commented.png" is not named by the code.
/* nor "Block.png" */
auto bg = Sprite::create("Menu/BgMenu.png");
char c = '"'; auto s = Sprite::create("Heart.png");
snprintf(buf, sizeof buf, "Help/Help_%02d.png", page);
auto sign = Sprite::create(std::string("RouletteMenu/Bet_") + std::to_string(i) + ".png");
auto bubble = Sprite::create("Hukidasi_" + std::to_string(a) + std::to_string(b) + ".png");
auto label = Label::createWithBMFont("fonts/Nikumaru.fnt", "成長率" "%.2f%%\u3000!");
node->setName("NODE_MENU");
)src";
    std::vector<std::string> problems;
    const auto statements = testsupport::scanStatements(dir);
    const auto refs = testsupport::collectAssetRefs(statements, problems);
    EXPECT_TRUE(problems.empty());
    // The refs come in byte order of path, not source order: Menu/BgMenu.png is named first but
    // follows Hukidasi, and lower-case fonts/ comes last. Hukidasi_ with two joined numbers
    // expands to 2 x 3 names, 00 to 12. NODE_MENU is a literal but no asset, so it is absent.
    EXPECT_EQ(paths(refs),
              (std::vector<std::string>{"Heart.png", "Help/Help_00.png", "Help/Help_01.png", "Help/Help_02.png",
                                        "Help/Help_03.png", "Hukidasi_00.png", "Hukidasi_01.png", "Hukidasi_02.png",
                                        "Hukidasi_10.png", "Hukidasi_11.png", "Hukidasi_12.png", "Menu/BgMenu.png",
                                        "RouletteMenu/Bet_0.png", "RouletteMenu/Bet_1.png", "RouletteMenu/Bet_2.png",
                                        "RouletteMenu/Bet_3.png", "fonts/Nikumaru.fnt"}));
    // Adjacent literals are one text, in the statement that names the font; \u escapes decode.
    bool joined = false;
    // E3 80 80 is U+3000 in UTF-8. The conversion and %% stay unexpanded in a statement's
    // literals.
    for (const auto& st : statements)
        for (const auto& lit : st.literals) joined |= lit == "成長率%.2f%%\xE3\x80\x80!";
    EXPECT_TRUE(joined);
}

TEST(AssetScan, firstArgumentsOfNamedCalls) {
    const std::string dir = testsupport::makeTempDir("assetscan");
    // replay ends in "play", so it shows that call names match whole. The call with a variable
    // argument gives no literal to collect.
    std::ofstream(dir + "/Play.cpp") << R"src(
momo->getAnimation()->play( "puru00" ); anim->replay("not this");
auto bone = momo->getBone("momoBase"); int n = a->getMovementFrameCount(name);
guide->getAnimation()->play(kind == 0 ? "Tap" : "Slide");
)src";
    std::vector<std::string> plays, bones;
    for (const auto& st : testsupport::scanStatements(dir)) {
        for (const auto& m : testsupport::firstArguments(st, "play")) plays.push_back(m);
        for (const auto& b : testsupport::firstArguments(st, "getBone")) bones.push_back(b);
    }
    // A literal that is not the first argument (the ternary) is not claimed.
    EXPECT_EQ(plays, std::vector<std::string>{"puru00"});
    EXPECT_EQ(bones, std::vector<std::string>{"momoBase"});
}

TEST(AssetScan, reportsAFormattedNameWithoutAKnownRange) {
    const std::string dir = testsupport::makeTempDir("assetscan");
    std::ofstream(dir + "/New.cpp")
        << "auto s = Sprite::create(format(\"Sparkle_%02d.png\", i));\n"
           "auto t = Sprite::create(std::string(\"Glow_\") + std::to_string(i) + \".png\");\n";
    std::vector<std::string> problems;
    EXPECT_TRUE(testsupport::collectAssetRefs(testsupport::scanStatements(dir), problems).empty());
    // Asserted, not expected, because the next lines index both entries.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Sparkle_%02d.png"), std::string::npos);
    EXPECT_NE(problems[1].find("Glow_"), std::string::npos);
}

// A conversion becomes every character it may print, in place: %d gives the digits and a minus,
// %.2f also a point. %% gives one percent sign, a percent sign that starts no conversion stays,
// the newline is dropped, and repeated characters are kept, as in 100%.
TEST(AssetScan, printableCharsOfFormats) {
    const struct {
        const char* format;
        const char* chars;
    } cases[] = {
        {"%d円", "0123456789-円"},
        {"%.2f%%", "0123456789-.%"},
        {"EXP : %02d", "EXP : 0123456789-"},
        {"広告\n%d倍", "広告0123456789-倍"},
        {"成長率100%を超える", "成長率100%を超える"},
        {"100%", "100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(testsupport::printableChars(c.format), c.chars) << c.format;
}

}  // namespace
