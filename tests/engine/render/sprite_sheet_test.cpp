// Sprite sheets that are broken in the ways files get broken: each is reported
// with its path (and the frame's name), nothing half-made is kept, and the good
// frames of a partly broken sheet still load.
#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/SpriteSheet.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::render;

namespace {

// Wraps ready-made frame entries in a whole property list. An empty textureFile leaves the
// textureFileName key out altogether, rather than writing an empty string, so the loader has to
// find a texture name by itself.
std::string sheet(const std::string& frames, const std::string& textureFile = "s.png") {
    return R"(<?xml version="1.0"?><plist version="1.0"><dict><key>frames</key><dict>)" + frames +
           R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer>)" +
           (textureFile.empty() ? "" : "<key>textureFileName</key><string>" + textureFile + "</string>") +
           "</dict></dict></plist>";
}

// The rectangle goes in as raw text, so a caller can pass something that is no number and have it
// reach the parser unchanged. Offset, rotation and source size are the same for each frame, which
// leaves the rectangle as the only thing that can be wrong.
std::string frame(const std::string& name, const std::string& rect) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{2,2}</string></dict>";
}

}  // namespace

TEST(SpriteSheetFiles, BrokenSheetsAreReportedAndAddNothing) {
    const std::string dir = testsupport::makeTempDir("sheets");
    // The sheets that name s.png are checked against these 4 x 4 pixels. A frame {{2,2},{2,2}}
    // ends at 2 + 2 = 4, exactly on the edge, and is kept; {{3,3},{2,2}} ends at 5 and is left
    // out.
    testsupport::writePng(dir + "/s.png", Image(4, 4, Color4B(1, 2, 3, 255)));
    HeadlessDriver::Options options;
    options.assetRoot = dir;
    options.writableDir = dir;
    HeadlessDriver driver(options);
    SpriteFrameCache& cache = driver.context().get<SpriteFrameCache>();

    struct Case {
        const char* file;
        std::string text;
        bool loads;
        const char* reported;  // a part of the one error expected
    };
    // A sheet fails as a whole when its XML, its frame list or its texture is unusable, but loads
    // when just one of its frames is bad. The sheet without a texture name falls back to its own
    // name with .png, hence unnamed.png in the error.
    const Case cases[] = {
        {"notxml.plist", "<plist><dict>", false, "notxml.plist"},
        {"noframes.plist", R"(<plist version="1.0"><dict><key>metadata</key><dict/></dict></plist>)", false,
         "no frames"},
        {"notexture.plist", sheet(frame("a.png", "{{0,0},{2,2}}"), "gone.png"), false, "gone.png"},
        {"onebad.plist", sheet(frame("good.png", "{{0,0},{2,2}}") + frame("bad.png", "{{0,0},{two,2}}")), true,
         "'bad.png'"},
        {"outside.plist", sheet(frame("ok.png", "{{2,2},{2,2}}") + frame("far.png", "{{3,3},{2,2}}")), true,
         "'far.png' lies outside"},
        {"unnamed.plist", sheet(frame("u.png", "{{0,0},{2,2}}"), ""), false, "unnamed.png"},
        {"upward.plist", sheet(frame("up.png", "{{0,0},{2,2}}"), "../s.png"), false,
         "texture \"../s.png\" must be a relative path inside the sheet's folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::writeText(dir + "/" + c.file, c.text);
        // A new log for each case, so the count below covers this sheet alone.
        testsupport::ErrorLog log;
        EXPECT_EQ(cache.addSpriteFramesWithFile(c.file), c.loads);
        // An ASSERT, because the next line reads errors()[0]. Exactly one error also means that a
        // fault isn't reported a second time further up the load.
        ASSERT_EQ(log.errors().size(), 1u) << (log.errors().empty() ? "" : log.errors().back());
        EXPECT_NE(log.errors()[0].find(c.reported), std::string::npos) << log.errors()[0];
    }
    // The cases share one cache, so these lookups see what all the sheets together left in it.
    EXPECT_FALSE(cache.getSpriteFrameByName("a.png")) << "a sheet without its texture adds no frame";
    EXPECT_TRUE(cache.getSpriteFrameByName("good.png"));
    EXPECT_TRUE(cache.getSpriteFrameByName("ok.png"));
    EXPECT_FALSE(cache.getSpriteFrameByName("far.png"));
    EXPECT_FALSE(cache.getSpriteFrameByName("missing.png"));
}

TEST(SpriteSheetFiles, ParsesRectanglesOffsetsAndTheRotatedFlag) {
    std::string error;
    std::optional<SpriteSheet> parsed = parseSpriteSheet(
        R"(<plist version="1.0"><dict><key>frames</key><dict>
        <key>t.png</key><dict><key>frame</key><string>{{10,20},{30,40}}</string>
        <key>offset</key><string>{-1.5,2}</string><key>rotated</key><true/>
        <key>sourceSize</key><string>{34,44}</string></dict>
        </dict><key>metadata</key><dict><key>textureFileName</key><string>T.png</string></dict></dict></plist>)",
        error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->frames.size(), 1u);
    // The values come through as written: the rectangle stays 30 x 40 although the frame is
    // rotated, so whoever reads the pixels must swap the sides.
    const SheetFrame& f = parsed->frames[0];
    EXPECT_EQ(f.name, "t.png");
    EXPECT_EQ(f.rect, Rect(10, 20, 30, 40));
    EXPECT_TRUE(f.rotated);
    EXPECT_EQ(f.offset, Vec2(-1.5f, 2));
    EXPECT_EQ(f.sourceSize, Size(34, 44));
    EXPECT_EQ(parsed->textureFileName, "T.png");
}

// Found by fuzzing: a double that a float cannot hold became an infinite rectangle.
TEST(SpriteSheetFiles, ANumberTooLargeForAFloatLeavesItsFrameOut) {
    std::string error;
    std::vector<std::string> skipped;
    // A float ends near 3.4028e38. So 3.4e38 fits, while 1e39 and 1e300 fit only a double. One is
    // in an origin and the other in a size, as both are checked. The parser sees no picture, so
    // edge.png passes here despite its width.
    std::optional<SpriteSheet> parsed =
        parseSpriteSheet(sheet(frame("ok.png", "{{0,0},{2,2}}") + frame("wide.png", "{{0,0},{1e300,2}}") +
                               frame("far.png", "{{1e39,0},{2,2}}") + frame("edge.png", "{{0,0},{3.4e38,2}}")),
                         error, &skipped);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->frames.size(), 2u);
    EXPECT_EQ(parsed->frames[0].name, "ok.png");
    EXPECT_EQ(parsed->frames[1].name, "edge.png") << "the largest float still reads";
    // Names are listed in the order of the document, and leaving frames out doesn't make the parse
    // fail.
    EXPECT_EQ(skipped, (std::vector<std::string>{"wide.png", "far.png"}));
}
