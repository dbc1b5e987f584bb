// The 2x set beside resources/: every picture the game can show has its twin
// there and nothing else is there; each image is exactly twice its twin's size;
// each sheet frame and each font lays out in the same points (advances, line
// height, base, frame sizes twice as many texels), so no node is larger, smaller
// or elsewhere with the 2x pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/BitmapFont.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteSheet.h"
#include "support/Paths.h"

namespace {

namespace fs = std::filesystem;
using engine::render::BitmapFont;
using engine::render::Image;

// The suffix is appended to the folder's own name, so the 2x set is a sibling of the 1x one and a
// walk of the 1x folder never enters it. The string is built once, on the first call.
const std::string& twoX() {
    static const std::string dir = testsupport::resourcesDir() + "-2x";
    return dir;
}

// Decides which 1x files need a twin. It expects a path relative to the root with forward slashes,
// as filesUnder makes it: the icons are recognised by the start of the path, so "icons/a.png" is
// left out while "Menu/a.png" counts.
bool isPicture(const std::string& rel) {
    // The icons are the systems' (window, menu entry, manifest), drawn at every size.
    if (rel.starts_with("icons/")) return false;
    const std::string ext = fs::path(rel).extension().string();
    return ext == ".png" || ext == ".plist" || ext == ".fnt";
}

// Paths are kept relative to root, so the same picture has the same string in both sets and the
// two results can be compared directly. The iterator throws if root does not exist, so a missing
// folder fails the test instead of passing as an empty set.
std::set<std::string> filesUnder(const std::string& root, bool picturesOnly) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (!picturesOnly || isPicture(rel)) out.insert(rel);
    }
    return out;
}

// A failed load is recorded without stopping the test, and the default-made image lets the loop go
// on to the remaining files.
Image load(const std::string& path) {
    std::string error;
    auto image = Image::load(path, error);
    EXPECT_TRUE(image) << path << ": " << error;
    return image ? *image : Image();
}

// The sheets' textures and the fonts' pages: packed anew in each set.
std::set<std::string> pages(const std::set<std::string>& files) {
    // A page is named relative to the sheet or font that uses it, so the folder is put back in
    // front: "Menu/A.plist" naming "A.png" yields "Menu/A.png", the form filesUnder returns. A
    // file that does not parse adds nothing here; the test of frames and fonts reports it.
    std::set<std::string> out;
    for (const auto& rel : files) {
        const std::string folder = fs::path(rel).parent_path().generic_string();
        const std::string prefix = folder.empty() ? "" : folder + "/";
        const std::string text = testsupport::readFile(testsupport::resourcesDir() + "/" + rel);
        std::string error;
        if (rel.ends_with(".plist")) {
            if (auto sheet = engine::render::parseSpriteSheet(text, error)) out.insert(prefix + sheet->textureFileName);
        } else if (rel.ends_with(".fnt")) {
            if (auto font = BitmapFont::parse(text, error))
                for (const auto& page : font->pageFiles()) out.insert(prefix + page);
        }
    }
    return out;
}

}  // namespace

TEST(PictureTwins, EveryPictureAndNothingElse) {
    // The 1x side is filtered but the 2x side is not, so a stray file of any type in the 2x folder
    // shows up in the second loop.
    const auto one = filesUnder(testsupport::resourcesDir(), true), two = filesUnder(twoX(), false);
    ASSERT_FALSE(one.empty());
    for (const auto& rel : one) EXPECT_TRUE(two.count(rel)) << rel << " has no 2x twin: run tools/assetgen/run.sh";
    for (const auto& rel : two) EXPECT_TRUE(one.count(rel)) << "resources-2x/" << rel << " is not a 1x picture's twin";
}

TEST(PictureTwins, EachImageIsTwiceItsTwinsSize) {
    const auto files = filesUnder(testsupport::resourcesDir(), true);
    const auto packed = pages(files);
    for (const auto& rel : files) {
        // Packed pages are skipped because a new packing need not double the page's size. Their
        // contents are measured frame by frame and glyph by glyph in the next test.
        if (!rel.ends_with(".png") || packed.count(rel)) continue;
        const Image a = load(testsupport::resourcesDir() + "/" + rel), b = load(twoX() + "/" + rel);
        EXPECT_EQ(b.width(), 2 * a.width()) << rel;
        EXPECT_EQ(b.height(), 2 * a.height()) << rel;
    }
}

TEST(PictureTwins, SheetFramesAndFontsMeasureTheSameInPoints) {
    for (const auto& rel : filesUnder(testsupport::resourcesDir(), true)) {
        SCOPED_TRACE(rel);
        const std::string a = testsupport::readFile(testsupport::resourcesDir() + "/" + rel);
        const std::string b = testsupport::readFile(twoX() + "/" + rel);
        std::string error;
        if (rel.ends_with(".plist")) {
            auto one = engine::render::parseSpriteSheet(a, error), two = engine::render::parseSpriteSheet(b, error);
            ASSERT_TRUE(one && two) << error;
            // Frames are matched by name, since packing may order them differently. The equal
            // counts rule out extra frames in the 2x sheet, and a 1x name absent from it looks up
            // a default-made size.
            std::map<std::string, engine::Size> sizes;
            for (const auto& f : two->frames) sizes[f.name] = f.rect.size;
            ASSERT_EQ(one->frames.size(), two->frames.size());
            for (const auto& f : one->frames) {
                EXPECT_EQ(sizes[f.name].width, 2 * f.rect.size.width) << f.name;
                EXPECT_EQ(sizes[f.name].height, 2 * f.rect.size.height) << f.name;
            }
        } else if (rel.ends_with(".fnt")) {
            auto one = BitmapFont::parse(a, error), two = BitmapFont::parse(b, error);
            ASSERT_TRUE(one && two) << error;
            // At scale 2 the line height and base must come out equal to the 1x font's, while the
            // glyph records below are still compared in texels, hence the factor 2 on the advance.
            two->setScale(2);
            EXPECT_EQ(two->lineHeight(), one->lineHeight());
            EXPECT_EQ(two->base(), one->base());
            ASSERT_EQ(two->glyphs().size(), one->glyphs().size());
            // Mismatches are counted so that a bad font gives one message instead of one for each
            // glyph. A missing twin counts as wrong, and is tested before its advance is read.
            int wrong = 0;
            for (const auto& [c, g] : one->glyphs()) {
                const auto* twin = two->glyph(c);
                wrong += !twin || twin->xAdvance != 2 * g.xAdvance;
            }
            EXPECT_EQ(wrong, 0) << "glyphs whose advance is not twice the 1x one";
        }
    }
}
