// The 2x pictures: a 2x set whose every picture is its 1x twin doubled (each texel
// made a 2x2 block, every number of its sheet and font doubled) must lay out the
// same nodes in the same points and, drawn at twice the pixels, give the 1x picture
// doubled texel for texel; a texture a texel off, a scale applied to the wrong term
// or a size left in texels fails it. Then what happens when a 2x file is missing,
// and how a set is taken up while the game runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/BitmapFontCache.h"
#include "engine/render/PictureSet.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::render;
using engine::nodes::Label;
using engine::nodes::Sprite;

namespace {

// Opaque texels that differ from their neighbours, so that any shift shows.
Image noise(int w, int h, unsigned seed) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The products are unsigned, so overflow wraps instead of being undefined, and the
            // three low bytes become the colour. With seed 1 the texel at (0, 0) gets v =
            // 0x04F9FFB7, which is (183, 255, 249). A different seed per file keeps one picture
            // from passing for another.
            const unsigned v = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u) ^ (seed * 83492791u);
            image.setPixel(x, y, Color4B(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255));
        }
    return image;
}

Image doubled(const Image& image) {
    Image out(image.width() * 2, image.height() * 2);
    // Integer division sends output columns 0 and 1 to source column 0, 2 and 3 to column 1, and
    // the same for rows, so the loops run over the output and no texel is left unset.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, image.pixel(x / 2, y / 2));
    return out;
}

// A sheet of two frames, one stored turned; n is the set's scale.
std::string sheet(int n) {
    // Sizes are written as the picture stands upright, even for a turned frame: r.png is 2 by 4
    // but takes 4 by 2 texels of the sheet, rows 4 and 5 of its six. The offset stays {0,0}
    // because zero is the same at either scale.
    auto frame = [n](const char* name, int x, int y, int w, int h, bool rotated) {
        auto v = [n](int a) { return std::to_string(a * n); };
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" + v(x) + "," + v(y) + "},{" +
               v(w) + "," + v(h) + "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>{" + v(w) + "," + v(h) +
               "}</string></dict>";
    };
    return R"(<?xml version="1.0"?><plist version="1.0"><dict><key>frames</key><dict>)" +
           frame("f.png", 2, 0, 4, 4, false) + frame("r.png", 0, 4, 2, 4, true) +
           R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer>)"
           R"(<key>textureFileName</key><string>s.png</string></dict></dict></plist>)";
}

// 'A' and 'B' with a kerning pair; every number times n.
std::string font(int n, const char* page = "f.png") {
    char text[1024];
    // The arguments must follow the order of the placeholders, with the page name fifth. Character
    // ids and the page number are not multiplied, since they are not lengths.
    std::snprintf(text, sizeof text,
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1\n"
                  "page id=0 file=\"%s\"\n"
                  "char id=65 x=0 y=0 width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0\n"
                  "char id=66 x=%d y=0 width=%d height=%d xoffset=0 yoffset=%d xadvance=%d page=0\n"
                  "kerning first=65 second=66 amount=%d\n",
                  10 * n, 8 * n, 16 * n, 8 * n, page, 4 * n, 6 * n, 1 * n, 2 * n, 6 * n, 4 * n, 3 * n, 6 * n, 2 * n,
                  4 * n, -1 * n);
    return text;
}

// GoogleTest builds a new fixture for each test, so the files are written afresh before each body;
// that is what lets two of the tests delete parts of the 2x set.
class PictureSetTest : public ::testing::Test {
protected:
    PictureSetTest() : root_(testsupport::makeTempDir("pictures") + "/res") {
        for (int n : {1, 2}) {
            // The 2x set is a sibling directory named after the root with "-2x" added, holding the
            // same relative paths: res/fonts/f.png pairs with res-2x/fonts/f.png.
            const std::string dir = n == 1 ? root_ : root_ + "-2x";
            std::filesystem::create_directories(dir + "/fonts");
            auto picture = [&](const std::string& path, const Image& image) {
                testsupport::writePng(dir + "/" + path, n == 1 ? image : doubled(image));
            };
            picture("a.png", noise(6, 4, 1));
            picture("s.png", noise(8, 6, 2));
            picture("fonts/f.png", noise(16, 8, 3));
            testsupport::writeText(dir + "/s.plist", sheet(n));
            testsupport::writeText(dir + "/fonts/f.fnt", font(n));
        }
        // Written outside the loop so that it has no 2x twin.
        testsupport::writePng(root_ + "/only1x.png", noise(3, 3, 4));
    }

    std::unique_ptr<HeadlessDriver> driver(int scale) {
        HeadlessDriver::Options o;
        o.assetRoot = root_;
        o.writableDir = root_;
        o.pictureScale = scale;
        return std::make_unique<HeadlessDriver>(o);
    }

    std::string root_;
};

// The node is made through a function because it is needed once per scale, each time from the
// pictures of the driver then running.
struct Made {
    const char* what;
    std::function<RefPtr<Node>()> make;
    Vec2 position;  // of the node's lower-left corner, on whole points
};

const Made kNodes[] = {
    {"image", [] { return RefPtr<Node>(Sprite::create("a.png")); }, {0, 0}},
    {"part of an image",
     [] {
         // The rectangle is in points: on the 2x picture the same call has to show 6 by 4 texels
         // starting at (2, 2).
         RefPtr<Sprite> s = Sprite::create("a.png");
         s->setTextureRect(Rect(1, 1, 3, 2));
         return RefPtr<Node>(s);
     },
     {7, 0}},
    {"sheet frame", [] { return RefPtr<Node>(Sprite::createWithSpriteFrameName("f.png")); }, {11, 0}},
    {"turned sheet frame", [] { return RefPtr<Node>(Sprite::createWithSpriteFrameName("r.png")); }, {16, 0}},
    {"label", [] { return RefPtr<Node>(Label::createWithBMFont("fonts/f.fnt", "AB\nBA")); }, {19, 0}},
    {"plain rectangle",
     [] {
         RefPtr<Sprite> s = Sprite::create();
         s->setTextureRect(Rect(0, 0, 2, 3));
         return RefPtr<Node>(s);
     },
     {0, 5}},
};

}  // namespace

TEST_F(PictureSetTest, TheSameLayoutAndTheSamePictureInEverySet) {
    constexpr int kW = 28, kH = 24;  // design points holding every node
    Image picture[2];
    std::vector<Rect> boxes[2];
    for (int n : {1, 2}) {
        // Driver, scene and nodes last for one pass only, the driver being destroyed last as it is
        // declared first. Just the drawn picture and the boxes are carried out of the loop to be
        // compared.
        auto d = driver(n);
        // The sheet has to be loaded before the nodes are made, since two of them look their
        // frames up by name.
        ASSERT_TRUE(d->context().get<SpriteFrameCache>().addSpriteFramesWithFile("s.plist"));
        RefPtr<Scene> scene = Scene::create();
        for (const Made& m : kNodes) {
            SCOPED_TRACE(m.what);
            RefPtr<Node> node = m.make();
            ASSERT_TRUE(node);
            const Size size = node->getContentSize();
            // Moves from the lower-left corner to the node's centre: the 3 by 2 part at (7, 0) is
            // placed at (8.5, 1). Its edges then fall on whole pixels at both scales; otherwise
            // filtering would mix texels and the doubled pictures could not match exactly.
            node->setPosition(m.position + Vec2(size.width, size.height) * 0.5f);
            scene->addChild(node.get());
            boxes[n - 1].push_back(node->getBoundingBox());
            // The texture is checked for null because a sprite can be a plain rectangle without
            // one.
            if (auto* sprite = dynamic_cast<Sprite*>(node.get()); sprite && sprite->getTexture()) {
                EXPECT_EQ(sprite->getTexture()->scale(), float(n));
            }
            if (auto* label = dynamic_cast<Label*>(node.get())) {
                EXPECT_EQ(label->getFont()->scale(), float(n));
            }
        }
        picture[n - 1] = Image(kW * n, kH * n, Color4B(0, 0, 0, 255));
        const float s = float(n);
        // Points count upwards and image rows downwards, so y is negated and shifted by the image
        // height. At n = 2 the point (7, 5) lands on pixel position (14, 38) of a 48-row image.
        d->context().get<Renderer>().drawTree(scene.get(), picture[n - 1],
                                              AffineTransform::make(s, 0, 0, -s, 0, float(kH * n)));
    }
    for (size_t i = 0; i < boxes[0].size(); ++i) {
        SCOPED_TRACE(kNodes[i].what);
        EXPECT_EQ(boxes[0][i].origin, boxes[1][i].origin);
        EXPECT_EQ(boxes[0][i].size, boxes[1][i].size);
    }
    const Image expected = doubled(picture[0]);
    int wrong = 0;
    // The counter goes up for each differing pixel, but only the first four are reported one by
    // one, so a wholly wrong picture does not flood the log.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (!(expected.pixel(x, y) == picture[1].pixel(x, y)) && wrong++ < 4)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of the 2x picture is not its 1x texel";
    EXPECT_EQ(wrong, 0);
}

TEST_F(PictureSetTest, AMissing2xPictureIsTakenFromThe1xSet) {
    // A font and a sheet must come with pages of their own set: numbers in 2x
    // texels on a 1x page would show the wrong glyphs.
    std::filesystem::remove(root_ + "-2x/fonts/f.png");
    // The 2x .plist and .fnt files stay in place; only their pages go, and before the driver
    // exists, so nothing can have been loaded from them.
    std::filesystem::remove(root_ + "-2x/s.png");
    auto d = driver(2);
    testsupport::ErrorLog log;

    RefPtr<Sprite> only = Sprite::create("only1x.png");
    ASSERT_TRUE(only);
    EXPECT_EQ(only->getTexture()->scale(), 1.0f);
    // Three texels at scale 1 are three points; treating the picture as 2x would give 1.5.
    EXPECT_EQ(only->getContentSize(), Size(3, 3));
    EXPECT_EQ(Sprite::create("a.png")->getTexture()->scale(), 2.0f) << "the rest of the set is still used";

    RefPtr<Label> label = Label::createWithBMFont("fonts/f.fnt", "AB");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getFont()->scale(), 1.0f);
    // The width is A's advance 6, kerning -1 and B's advance 4, which makes 9, and one line is 10
    // high. The 2x numbers read at scale 1 would give 18 by 20.
    EXPECT_EQ(label->getContentSize(), Size(9, 10));

    ASSERT_TRUE(d->context().get<SpriteFrameCache>().addSpriteFramesWithFile("s.plist"));
    RefPtr<Sprite> frame = Sprite::createWithSpriteFrameName("f.png");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getTexture()->scale(), 1.0f);
    EXPECT_EQ(frame->getContentSize(), Size(4, 4));

    // Each missing page said once, by its 2x path; nothing else.
    EXPECT_EQ(log.errors().size(), 2u);
    // The total of two also shows that falling back for only1x.png, a plain picture, reports no
    // error.
    EXPECT_EQ(log.count("-2x/fonts/f.png"), 1);
    EXPECT_EQ(log.count("-2x/s.png"), 1);
}

TEST_F(PictureSetTest, ASetIsTakenUpAtTheNextSceneChange) {
    auto d = driver(1);
    PictureSet& set = d->context().get<PictureSet>();
    d->context().get<SpriteFrameCache>().addSpriteFramesWithFile("s.plist");
    d->director().runWithScene(Scene::create());
    d->step();
    RefPtr<Sprite> before = Sprite::create("a.png");
    RefPtr<Label> label = Label::createWithBMFont("fonts/f.fnt", "A");

    // This only records the wish: three more frames in the same scene must still give 1x pictures,
    // and the switch is looked for after a replaceScene and a step.
    set.useFromNextScene(2);
    d->step(3);
    EXPECT_EQ(Sprite::create("a.png")->getTexture()->scale(), 1.0f) << "not within a scene";
    d->director().replaceScene(Scene::create());
    d->step();
    EXPECT_EQ(set.scale(), 2);
    EXPECT_EQ(Sprite::create("a.png")->getTexture()->scale(), 2.0f);
    // The sheet was added once, under the 1x set, and the test does not add it again; its frames
    // must still be found by name after the switch.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("f.png")->getTexture()->scale(), 2.0f) << "sheets loaded again";
    EXPECT_EQ(Label::createWithBMFont("fonts/f.fnt", "A")->getFont()->scale(), 2.0f);
    // What was made before keeps its pictures.
    EXPECT_EQ(before->getTexture()->scale(), 1.0f);
    EXPECT_EQ(label->getFont()->scale(), 1.0f);

    // Unlike useFromNextScene, this takes effect at once, with no scene change or step, and
    // returns the scale now in use.
    EXPECT_EQ(set.use(1), 1);
    EXPECT_EQ(Sprite::create("a.png")->getTexture()->scale(), 1.0f);
}

TEST_F(PictureSetTest, NoSetOfThatScaleKeepsThe1xSet) {
    std::filesystem::remove_all(root_ + "-2x");
    auto d = driver(1);
    testsupport::ErrorLog log;
    // Asking for 2 returns 1, the set actually kept. The second call checks that a repeated
    // request gives the same answer without a second message.
    EXPECT_EQ(d->context().get<PictureSet>().use(2), 1);
    EXPECT_EQ(d->context().get<PictureSet>().use(2), 1);
    EXPECT_EQ(log.count("no 2x pictures"), 1);
    EXPECT_EQ(Sprite::create("a.png")->getTexture()->scale(), 1.0f);
}

TEST(PictureSetChoice, TwoTimesAboveOneAndAQuarterPixelsAPoint) {
    const struct {
        float pixelsPerPoint;
        int set;
    } cases[] = {{0.5f, 1}, {1.0f, 1}, {1.25f, 1}, {1.3f, 2}, {2.0f, 2}, {3.0f, 2}};
    // The limit itself belongs to the 1x set, and 1.25 is exact in binary, so that case is not at
    // the mercy of rounding. At 3 pixels a point the answer is still 2.
    for (const auto& c : cases) EXPECT_EQ(PictureSet::forScreen(c.pixelsPerPoint), c.set) << c.pixelsPerPoint;
}
