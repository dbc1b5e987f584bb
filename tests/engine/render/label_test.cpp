// Bitmap-font labels: where each glyph lands for left, centred and right lines
// with a line break and a kerning pair, the block's size, the pixels drawn, and
// characters the font lacks.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Renderer.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::render;
using engine::nodes::Label;
using engine::nodes::TextHAlignment;

namespace {

// Line height 10. 'A' 4x6 drawn 1 right and 2 down of the pen, advance 6;
// 'B' 2x6, 2 down, advance 3, and A-B kerns by -1; U+3042 5x5, 1 down, advance 7.
const char* kFont = R"(info face="Test" size=10 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0 spacing=1,1
common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1 packed=0
page id=0 file="test.png"
chars count=3
char id=65   x=0 y=0 width=4 height=6 xoffset=1 yoffset=2 xadvance=6 page=0 chnl=15
char id=66   x=4 y=0 width=2 height=6 xoffset=0 yoffset=2 xadvance=3 page=0 chnl=15
char id=12354 x=8 y=0 width=5 height=5 xoffset=0 yoffset=1 xadvance=7 page=0 chnl=15
kernings count=1
kerning first=65 second=66 amount=-1
)";

class LabelTest : public ::testing::Test {
protected:
    LabelTest() : dir_(testsupport::makeTempDir("label")), driver_(options(dir_)) {
        std::filesystem::create_directories(dir_ + "/fonts");
        testsupport::writePng(dir_ + "/fonts/test.png", Image(16, 16, Color4B(255, 255, 255, 255)));
        testsupport::writeText(dir_ + "/fonts/test.fnt", kFont);
    }
    static HeadlessDriver::Options options(const std::string& dir) {
        HeadlessDriver::Options o;
        o.assetRoot = dir;
        o.writableDir = dir;
        return o;
    }
    std::string dir_;
    HeadlessDriver driver_;
};

}  // namespace

TEST_F(LabelTest, GlyphsArePlacedPerLineAndAlignment) {
    // "AB" is 8 wide (6 - 1 + 3), the second line 7: the block is 8 x 20.
    struct Case {
        const char* name;
        TextHAlignment alignment;
        float secondLineShift;
    };
    const Case cases[] = {
        {"left", TextHAlignment::LEFT, 0},
        {"centre", TextHAlignment::CENTER, 0.5f},
        {"right", TextHAlignment::RIGHT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Label> label = Label::createWithBMFont("fonts/test.fnt", "AB\n\xE3\x81\x82", c.alignment);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getContentSize(), Size(8, 20));
        EXPECT_EQ(label->lineCount(), 2);
        const std::vector<Label::Letter>& letters = label->letters();
        ASSERT_EQ(letters.size(), 3u);
        // Rects in content space, y up: the first line's tops are at 20 - yoffset.
        EXPECT_EQ(letters[0].rect, Rect(1, 12, 4, 6));
        EXPECT_EQ(letters[1].rect, Rect(5, 12, 2, 6)) << "kerned one left";
        EXPECT_EQ(letters[2].codePoint, U'\u3042');
        EXPECT_EQ(letters[2].rect, Rect(c.secondLineShift, 4, 5, 5));
    }
}

TEST_F(LabelTest, DrawsItsGlyphsWhereTheyAreLaidOut) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Label> label = Label::createWithBMFont("fonts/test.fnt", "AB\n\xE3\x81\x82", TextHAlignment::RIGHT);
    ASSERT_TRUE(label);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    label->setColor(Color3B(255, 0, 0));
    scene->addChild(label.get());
    Renderer& renderer = driver_.context().get<Renderer>();
    renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    auto at = [&](float x, float y) { return renderer.pixelAt(int(x), Renderer::kHeight - 1 - int(y)); };
    const Color4B red(255, 0, 0, 255), black(0, 0, 0, 255);
    EXPECT_EQ(at(101.5f, 112.5f), red) << "A's lower-left";
    EXPECT_EQ(at(104.5f, 117.5f), red) << "A's upper-right";
    EXPECT_EQ(at(100.5f, 112.5f), black) << "left of A";
    EXPECT_EQ(at(101.5f, 118.5f), black) << "above A";
    EXPECT_EQ(at(106.5f, 115.5f), red) << "B";
    EXPECT_EQ(at(107.5f, 115.5f), black) << "right of B";
    EXPECT_EQ(at(101.5f, 106.5f), red) << "the right-aligned second line";
    EXPECT_EQ(at(100.5f, 106.5f), black) << "its one-point shift";
}

TEST_F(LabelTest, MissingCharactersAreSkippedAndReportedOncePerFontAndCharacter) {
    testsupport::ErrorLog log;
    RefPtr<Label> label = Label::createWithBMFont("fonts/test.fnt", "A?A?", TextHAlignment::LEFT);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->letters().size(), 2u);
    EXPECT_EQ(label->getContentSize().width, 12) << "no advance for the missing one";
    label->setString("?A\xFF");  // a stray byte is not a character either
    EXPECT_EQ(log.count("U+003F"), 1);
    EXPECT_EQ(log.count("U+FFFD"), 1);
    EXPECT_EQ(label->letters().size(), 1u);
}

TEST_F(LabelTest, EmptyTextAndTrailingBreaks) {
    RefPtr<Label> label = Label::createWithBMFont("fonts/test.fnt", "", TextHAlignment::CENTER);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    label->setString("A\n");
    EXPECT_EQ(label->getContentSize(), Size(6, 20));
    EXPECT_EQ(label->letters()[0].rect, Rect(1, 12, 4, 6));
}

TEST_F(LabelTest, UnreadableFontsGiveNoLabel) {
    testsupport::ErrorLog log;
    testsupport::writeText(dir_ + "/fonts/nocommon.fnt", "page id=0 file=\"test.png\"\n");
    testsupport::writeText(dir_ + "/fonts/nopage.fnt",
                           "common lineHeight=10 base=8 pages=1\npage id=0 file=\"gone.png\"\n");
    testsupport::writeText(dir_ + "/fonts/badchar.fnt", std::string(kFont) + "char id=x y=0\n");
    for (const char* path : {"fonts/none.fnt", "fonts/nocommon.fnt", "fonts/nopage.fnt", "fonts/badchar.fnt"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Label::createWithBMFont(path, "A"));
    }
    EXPECT_EQ(log.count("none.fnt"), 1);
    EXPECT_EQ(log.count("gone.png"), 1);
}

TEST(BitmapFontParse, ReadsQuotedValuesKerningAndPages) {
    std::string error;
    RefPtr<BitmapFont> font = BitmapFont::parse(kFont, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->lineHeight(), 10);
    EXPECT_EQ(font->base(), 8);
    ASSERT_EQ(font->pageFiles().size(), 1u);
    EXPECT_EQ(font->pageFiles()[0], "test.png");
    ASSERT_TRUE(font->glyph(U'\u3042'));
    EXPECT_EQ(font->glyph(U'\u3042')->xAdvance, 7);
    EXPECT_EQ(font->kerning(U'A', U'B'), -1);
    EXPECT_EQ(font->kerning(U'B', U'A'), 0);
    EXPECT_FALSE(font->glyph(U'C'));
}

// Numbers a label adds up must be bounded by what a page can be, and page files
// must stay beside the font: a broken line refuses the whole font with its reason.
TEST(BitmapFontParse, RefusesNumbersNoPageCanHoldAndPagesOutsideItsFolder) {
    const std::string head = "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n";
    const std::string page = "page id=0 file=\"test.png\"\n";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // null: accepted
    };
    const Case cases[] = {
        {"largest_page_edge", head + page + "char id=65 x=8192 y=0 width=0 height=8192 xadvance=-8192\n", nullptr},
        {"width_int_max", head + page + "char id=65 x=0 y=0 width=2147483647 height=6\n", "line 3: malformed char"},
        {"x_past_any_page", head + page + "char id=65 x=8193 y=0 width=1 height=1\n", "line 3: malformed char"},
        {"xadvance_huge", head + page + "char id=65 x=0 y=0 width=1 height=1 xadvance=100000000\n", "malformed char"},
        {"yoffset_very_negative", head + page + "char id=65 x=0 y=0 width=1 height=1 yoffset=-2147483648\n",
         "malformed char"},
        {"offset_not_a_number", head + page + "char id=65 x=0 y=0 width=1 height=1 xoffset=1.5\n", "malformed char"},
        {"page_beyond_the_limit", head + page + "char id=65 x=0 y=0 width=1 height=1 page=64\n", "malformed char"},
        {"base_huge", "common lineHeight=10 base=99999999\n" + page, "line 1: base out of range"},
        {"page_up_a_folder", head + "page id=0 file=\"../Menu/BgMenu.png\"\n", "must be a relative path inside"},
        {"page_absolute", head + "page id=0 file=\"/etc/passwd\"\n", "must be a relative path inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        RefPtr<BitmapFont> font = BitmapFont::parse(c.text, error);
        if (!c.reason) {
            EXPECT_TRUE(font) << error;
        } else {
            EXPECT_FALSE(font);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    // A kerning pair no page could need is left out, as any unusable kerning line is.
    std::string error;
    RefPtr<BitmapFont> font = BitmapFont::parse(head + page + "kerning first=65 second=66 amount=2147483647\n", error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->kerning(U'A', U'B'), 0);
}

// Glyphs are held to the pages that loaded: one pixel past an edge, or on a page
// that is missing or never named, and the glyph is dropped (nothing samples
// outside a page); touching the far edge exactly is inside.
TEST(BitmapFontPages, GlyphsOutsideTheirPageOrOnAMissingPageAreDropped) {
    std::string error;
    RefPtr<BitmapFont> font = BitmapFont::parse(
        "common lineHeight=10 base=8 pages=2\n"
        "page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n"
        "char id=65 x=12 y=10 width=4 height=6 page=0\n"   // A: to the corner exactly
        "char id=66 x=13 y=0 width=4 height=6 page=0\n"    // B: one past the right
        "char id=67 x=0 y=11 width=4 height=6 page=0\n"    // C: one past the bottom
        "char id=68 x=0 y=0 width=1 height=1 page=1\n"     // D: page 1 did not load
        "char id=69 x=0 y=0 width=1 height=1 page=2\n"     // E: no page 2
        "char id=32 x=16 y=16 width=0 height=0 page=0\n",  // space: empty, on the corner
        error);
    ASSERT_TRUE(font) << error;
    std::vector<RefPtr<Texture>> pages = {make<Texture>(Image(16, 16)), nullptr};
    EXPECT_EQ(font->setPages(std::move(pages)), (std::vector<char32_t>{U'B', U'C', U'D', U'E'}));
    EXPECT_TRUE(font->glyph(U'A'));
    EXPECT_TRUE(font->glyph(U' '));
    EXPECT_FALSE(font->glyph(U'B'));
    EXPECT_EQ(font->glyphs().size(), 2u);
}

TEST_F(LabelTest, AFontWithGlyphsOffItsPageIsReportedOnceAndShowsTheRest) {
    testsupport::ErrorLog log;
    testsupport::writeText(dir_ + "/fonts/spill.fnt",
                           std::string(kFont) + "char id=67 x=15 y=0 width=2 height=6 xadvance=3\n");
    RefPtr<Label> label = Label::createWithBMFont("fonts/spill.fnt", "ACA", TextHAlignment::LEFT);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->letters().size(), 2u);
    EXPECT_EQ(log.count("spill.fnt: 1 glyph lies outside its page or on a page that did not load"), 1);
    EXPECT_EQ(log.count("U+0043"), 2) << "in the font's report and the label's missing character";
}
