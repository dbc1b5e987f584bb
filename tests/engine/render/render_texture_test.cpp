// Render-to-texture and image files: a captured tree matches the frame, the JPEG
// written comes back close to its source, PNG exactly, and failures to read or
// write are reported instead of crashing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/Worker.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::render;
using engine::nodes::ImageFormat;
using engine::nodes::RenderTexture;
using engine::nodes::Sprite;

namespace {

// Checks captures of a node tree into a RenderTexture against the frame the renderer draws, and
// the files saved from them against the captured pixels. The fixture gives each test its own
// driver over a temporary directory, used both for assets and for output, and a scene whose layer
// holds one turned sprite. Tests draw the layer into a target, save it, and wait on the Worker
// before reading a JPEG back. The last test needs no driver and puts Image's own decoding and
// saving to bad input.
class RenderTextureTest : public ::testing::Test {
protected:
    RenderTextureTest() : dir_(testsupport::makeTempDir("rtt")), driver_(options(dir_)) {
        // A smooth picture: JPEG's home ground.
        Image picture(64, 48);
        // The factors keep each channel within a byte, so the ramps never wrap: 63 * 4 = 252 and
        // 47 * 5 = 235.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) picture.setPixel(x, y, Color4B(uint8_t(x * 4), uint8_t(y * 5), 128, 255));
        testsupport::writePng(dir_ + "/picture.png", picture);
        scene_ = Scene::create();
        layer_ = Node::create();
        scene_->addChild(layer_.get());
        RefPtr<Sprite> sprite = Sprite::create("picture.png");
        sprite->setPosition(200, 300);
        sprite->setRotation(10);
        layer_->addChild(sprite.get());
    }
    // Static because it runs in the constructor's initialiser list, before the fixture is fully
    // built.
    static HeadlessDriver::Options options(const std::string& dir) {
        HeadlessDriver::Options o;
        o.assetRoot = dir;
        o.writableDir = dir;
        return o;
    }
    // Declaration order matters: dir_ must exist before driver_ is built from it, and the nodes
    // below are released before the driver goes.
    std::string dir_;
    HeadlessDriver driver_;
    RefPtr<Scene> scene_;
    RefPtr<Node> layer_;
};

}  // namespace

TEST_F(RenderTextureTest, AScreenSizedTargetAtTheCentreCapturesWhatTheFrameShows) {
    RefPtr<RenderTexture> shot = RenderTexture::create(640, 960);
    ASSERT_TRUE(shot);
    // Centred here, a 640 x 960 target spans 0..640 by 0..960, so its pixels line up one to one
    // with the frame's.
    shot->setPosition(320, 480);
    // The comparison takes in alpha too, so the target needs an opaque black ground to match the
    // frame.
    shot->clear(Color4B(0, 0, 0, 255));
    shot->drawNode(layer_.get());
    Renderer& renderer = driver_.context().get<Renderer>();
    renderer.drawFrame(scene_.get(), Color4B(0, 0, 0, 0));
    EXPECT_EQ(0, std::memcmp(shot->image().data(), renderer.pixels(), 640 * 960 * 4));
}

// What the renderer's benchmark records: the frame's quads in pixels, which drawn
// again give the frame; captures into a render texture are not the frame's.
TEST_F(RenderTextureTest, TheQuadObserverHearsTheFramesQuadsInPixels) {
    Renderer& renderer = driver_.context().get<Renderer>();
    std::vector<TexturedQuad> heard;
    renderer.setQuadObserver([&](const TexturedQuad& q) { heard.push_back(q); });
    RefPtr<RenderTexture> shot = RenderTexture::create(64, 64);
    shot->drawNode(layer_.get());
    EXPECT_TRUE(heard.empty());
    renderer.drawFrame(scene_.get(), Color4B(0, 0, 0, 0));
    ASSERT_EQ(heard.size(), 1u);
    // (32, 24) is the middle of the 64 x 48 sprite, which its rotation leaves in place. Target
    // rows run downwards, so the node's y of 300 becomes 960 - 300 = 660.
    const Vec2 centre = heard[0].toTarget.apply(Vec2(32, 24));
    EXPECT_NEAR(centre.x, 200, 1e-3);
    EXPECT_NEAR(centre.y, 960 - 300, 1e-3);
    Image again(640, 960, Color4B(0, 0, 0, 255));
    drawQuad(again, heard[0]);
    EXPECT_EQ(0, std::memcmp(again.data(), renderer.pixels(), again.byteSize()));
}

TEST_F(RenderTextureTest, JpegComesBackCloseToItsSourceAndPngExactly) {
    RefPtr<RenderTexture> shot = RenderTexture::create(640, 960);
    shot->setPosition(320, 480);
    shot->clear(Color4B(0, 0, 0, 255));
    shot->drawNode(layer_.get());

    std::vector<std::string> written;
    driver_.context().get<Renderer>().setFileObserver([&](const std::string& path) { written.push_back(path); });
    // A copy, since the clear below changes the target and the JPEG must be compared with what was
    // there when it was saved.
    const Image picture = shot->image();
    const std::string jpeg = shot->saveToFile("screenshot.jpg");
    EXPECT_EQ(jpeg, dir_ + "/screenshot.jpg");
    // The observer has heard the path by the time saveToFile returns, before the wait for the
    // file.
    EXPECT_EQ(written, std::vector<std::string>{jpeg});
    // Drawing into the target again must not reach the picture being encoded.
    shot->clear(Color4B(255, 0, 0, 255));
    driver_.context().get<Worker>().awaitFile(jpeg);
    std::string error;
    std::optional<Image> back = Image::load(jpeg, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width(), 640);
    ASSERT_EQ(back->height(), 960);
    // High quality on a smooth picture: small average error, bounded at edges.
    double total = 0;
    int worst = 0;
    // Steps a pixel at a time; the average is over the three colour channels only, 640 * 960 * 3
    // samples.
    for (size_t i = 0; i < back->byteSize(); i += 4) {
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(back->data()[i + k] - picture.data()[i + k]);
            total += d;
            worst = std::max(worst, d);
        }
        ASSERT_EQ(back->data()[i + 3], 255) << "no alpha in a JPEG";
    }
    EXPECT_LT(total / (640.0 * 960 * 3), 1.5);
    EXPECT_LT(worst, 64);

    // The target is solid red by now, so the PNG is compared with its present image, not with the
    // earlier copy. Nothing waits here: the file must be complete when saveToFile returns.
    const std::string png = shot->saveToFile("shot.png", ImageFormat::PNG);
    std::optional<Image> exact = Image::load(png, error);
    ASSERT_TRUE(exact) << error;
    EXPECT_EQ(0, std::memcmp(exact->data(), shot->image().data(), exact->byteSize()));
}

// A JPEG saved straight after the capture is drawn on the worker from what was
// captured: the tree changing, its textures let go, and the target cleared after
// saveToFile reach neither the file nor the pixels, with the worker on, off, or
// off with the picture drawn in pieces between frames (a web page) and the rest
// drawn where the file is awaited.
TEST_F(RenderTextureTest, AJpegSavedAtOnceHoldsTheTreeAsCapturedWhateverFollows) {
    Image stripes(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            stripes.setPixel(x, y, Color4B(uint8_t(x * 6), 90, uint8_t(y * 8), uint8_t(y * 8 + 15)));
    Worker& worker = driver_.context().get<Worker>();
    auto capture = [&](const std::string& file, bool lookFirst, int piecesBefore = 0, int piecesAfter = 0) {
        RefPtr<Texture> texture = make<Texture>(stripes);
        RefPtr<Sprite> own = Sprite::createWithTexture(texture.get());
        own->setPosition(320, 500);
        own->setScale(3.5f);
        own->setRotation(30);
        layer_->addChild(own.get());
        RefPtr<RenderTexture> shot = RenderTexture::create(640, 960);
        shot->setPosition(320, 480);
        shot->clear(Color4B(0, 0, 0, 255));
        shot->drawNode(layer_.get());
        if (lookFirst) shot->image();
        const std::string path = shot->saveToFile(file);
        for (int i = 0; i < piecesBefore; ++i) EXPECT_TRUE(worker.runAhead());
        own->removeFromParent();
        own = nullptr;
        texture = nullptr;
        layer_->setRotation(45);
        shot->clear(Color4B(255, 0, 0, 255));
        for (int i = 0; i < piecesAfter; ++i) EXPECT_TRUE(worker.runAhead());
        worker.awaitFile(path);
        EXPECT_FALSE(worker.runAhead()) << "nothing left once it is written";
        layer_->setRotation(0);
        return std::make_pair(testsupport::readFile(path), shot);
    };
    const auto [drawnHere, target] = capture("here.jpg", true);
    ASSERT_FALSE(drawnHere.empty());
    struct Case {
        const char* name;
        bool workers, aheadBetweenFrames;
        int piecesBefore, piecesAfter;
    };
    for (const Case& c :
         {Case{"workers on", true, false, 0, 0}, Case{"workers off", false, false, 0, 0},
          Case{"in pieces, the rest awaited", false, true, 1, 2}, Case{"in pieces, all of them", false, true, 3, 5}}) {
        worker.setEnabled(c.workers);
        worker.setAheadBetweenFrames(c.aheadBetweenFrames);
        const auto [drawnLater, cleared] = capture("later.jpg", false, c.piecesBefore, c.piecesAfter);
        EXPECT_EQ(drawnLater, drawnHere) << c.name;
        // And the clear that followed is what the target holds now.
        EXPECT_EQ(cleared->image().pixel(5, 5), Color4B(255, 0, 0, 255)) << c.name;
    }
}

// Between frames, a 640 x 960 screenshot is drawn two bands of 64 rows a call
// (eight calls), and the ninth writes it; awaited, nothing is waited on.
TEST_F(RenderTextureTest, BetweenFramesAScreenshotIsDrawnInPiecesThenWritten) {
    Worker& worker = driver_.context().get<Worker>();
    worker.setEnabled(false);
    worker.setAheadBetweenFrames(true);
    RefPtr<RenderTexture> shot = RenderTexture::create(640, 960);
    shot->setPosition(320, 480);
    shot->clear(Color4B(0, 0, 0, 255));
    shot->drawNode(layer_.get());
    const std::string path = shot->saveToFile("pieces.jpg");
    for (int call = 1; call <= 9; ++call) {
        EXPECT_FALSE(worker.fileReady(path)) << call;
        EXPECT_TRUE(worker.runAhead()) << call;
    }
    EXPECT_TRUE(worker.fileReady(path));
    EXPECT_FALSE(worker.runAhead());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(RenderTextureTest, AFailedSaveIsReportedAndLeavesNothingBehind) {
    testsupport::ErrorLog log;
    // Changed after the driver was built, so saving has to look the directory up at the time of
    // the call.
    driver_.context().paths().writableDir = dir_ + "/no/such/dir";
    RefPtr<RenderTexture> shot = RenderTexture::create(8, 8);
    const std::string jpeg = shot->saveToFile("screenshot.jpg");
    // The JPEG's error is counted only after this wait, whereas the PNG's failure shows at once as
    // an empty path.
    driver_.context().get<Worker>().awaitFile(jpeg);
    EXPECT_EQ(log.count("screenshot.jpg"), 1);
    EXPECT_FALSE(std::filesystem::exists(jpeg));
    EXPECT_EQ(shot->saveToFile("shot.png", ImageFormat::PNG), "");
    EXPECT_EQ(log.count("shot.png"), 1);
    EXPECT_FALSE(RenderTexture::create(0, 10));
    // At four bytes a pixel this would take 40 GB, and its 10^10 pixels do not fit a 32-bit count.
    EXPECT_FALSE(RenderTexture::create(100000, 100000));
}

TEST(ImageFiles, RefuseWhatIsNotASensibleImage) {
    // A PNG header claiming 10000 x 10000 pixels (400 MB): refused before decoding.
    const uint8_t huge[] = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                            0,    0x27, 0x10, 0,   0,    0x27, 0x10, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    std::string error;
    EXPECT_FALSE(Image::decode(huge, sizeof huge, error));
    EXPECT_NE(error.find("beyond the limit"), std::string::npos) << error;

    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(Image::decode(junk, sizeof junk, error));
    EXPECT_FALSE(Image::decode(nullptr, 0, error));
    EXPECT_FALSE(Image::load("/no/such/file.png", error));

    const std::string dir = testsupport::makeTempDir("image");
    Image small(3, 2, Color4B(1, 2, 3, 4));
    EXPECT_FALSE(small.savePng(dir + "/missing/x.png", error));
    EXPECT_TRUE(small.savePng(dir + "/x.png", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.png.part"));
    std::optional<Image> back = Image::load(dir + "/x.png", error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixel(2, 1), Color4B(1, 2, 3, 4));
}
