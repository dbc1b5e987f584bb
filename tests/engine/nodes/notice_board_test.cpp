// The notice overlay: a line on a dark band above the scene and the fade for three
// seconds, one notice at a time, a repeat shown once; it takes no touches, stays out
// of render textures, and leaves the frame as it was once it is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/NoticeBoard.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using engine::nodes::NoticeBoard;
using engine::render::Image;
using engine::render::Renderer;

namespace {

// 'A': a 4 x 6 white glyph, advance 6, on a line 10 high.
const char* kFont = R"(info face="Test" size=10 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0 spacing=1,1
common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1 packed=0
page id=0 file="test.png"
chars count=1
char id=65   x=0 y=0 width=4 height=6 xoffset=1 yoffset=2 xadvance=6 page=0 chnl=15
)";

// The band's middle row in framebuffer pixels (top row first).
constexpr int kBandRow = Renderer::kHeight - 1 - int(960 * NoticeBoard::kBandCentre);

class NoticeBoardTest : public ::testing::Test {
protected:
    NoticeBoardTest() : dir_(testsupport::makeTempDir("notice")), driver_(options(dir_)) {
        std::filesystem::create_directories(dir_ + "/fonts");
        testsupport::writePng(dir_ + "/fonts/test.png", Image(16, 16, Color4B(255, 255, 255, 255)));
        testsupport::writeText(dir_ + "/fonts/test.fnt", kFont);
        renderer_ = &driver_.context().get<Renderer>();
        board_ = &driver_.context().get<NoticeBoard>();
        board_->setFont("fonts/test.fnt");
        board_->setObserver([this](const std::string& text) { heard_.push_back(text); });
        driver_.director().runWithScene(whiteScene());
        driver_.step();
    }
    static HeadlessDriver::Options options(const std::string& dir) {
        HeadlessDriver::Options o;
        o.assetRoot = dir;
        o.writableDir = dir;
        return o;
    }
    // A white screen with a layer that takes every touch.
    RefPtr<Scene> whiteScene() {
        RefPtr<Scene> scene = Scene::create();
        layer_ = Node::create();
        RefPtr<nodes::Sprite> white = nodes::Sprite::create();
        white->setTextureRect(Rect(0, 0, 640, 960));
        white->setPosition(320, 480);
        layer_->addChild(white.get());
        scene->addChild(layer_.get());
        auto listener = input::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](input::Touch*, input::Event*) { return ++touches_, true; };
        driver_.context().get<input::EventDispatcher>().addEventListenerWithSceneGraphPriority(listener, layer_.get());
        return scene;
    }
    // The colour shown (alpha is what GL-style blending leaves, not what the screen shows).
    Color3B at(int x, int y) const {
        Color4B p = renderer_->pixelAt(x, y);
        return Color3B(p.r, p.g, p.b);
    }

    std::string dir_;
    HeadlessDriver driver_;
    Renderer* renderer_ = nullptr;
    NoticeBoard* board_ = nullptr;
    RefPtr<Node> layer_;
    std::vector<std::string> heard_;
    int touches_ = 0;
};

}  // namespace

TEST_F(NoticeBoardTest, ALineOnADarkBandForThreeSecondsAboveSceneAndFade) {
    board_->post("AAAA");
    EXPECT_EQ(heard_, std::vector<std::string>{"AAAA"});
    driver_.step(12);  // faded in
    // Black at 170 over white: 255 * 85 / 255.
    EXPECT_EQ(at(10, kBandRow), Color3B(85, 85, 85));
    EXPECT_EQ(at(10, kBandRow - 40), Color3B(255, 255, 255)) << "only the band is dark";
    // "AAAA" is 24 points wide, centred; the first glyph's ink starts 1 point in.
    EXPECT_EQ(at(320 - 12 + 2, kBandRow), Color3B(255, 255, 255)) << "the text is drawn on the band";

    // A fade to black covers the scene but not the notice.
    driver_.director().replaceScene(whiteScene(), 0.5f, Color3B::black());
    driver_.step(16);  // the darkest frame
    EXPECT_EQ(at(10, kBandRow - 40), Color3B(0, 0, 0));
    EXPECT_EQ(at(320 - 12 + 2, kBandRow), Color3B(255, 255, 255));

    driver_.step(179 - 12 - 16);  // the last frame of the notice
    EXPECT_EQ(board_->current(), "AAAA");
    EXPECT_NE(board_->shownNode(), nullptr);
    driver_.step();
    EXPECT_EQ(board_->current(), "");
    EXPECT_EQ(board_->shownNode(), nullptr);
    EXPECT_EQ(at(10, kBandRow), Color3B(255, 255, 255));
}

TEST_F(NoticeBoardTest, OneAtATimeAndARepeatOnlyOnce) {
    board_->post("A");
    board_->post("A");
    board_->post("AA");
    board_->post("AA");
    board_->post("");
    EXPECT_EQ(heard_, std::vector<std::string>{"A"});
    driver_.step(180);
    EXPECT_EQ(heard_, (std::vector<std::string>{"A", "AA"}));
    board_->post("A");  // no longer up or waiting: shown again after "AA"
    driver_.step(360);
    EXPECT_EQ(heard_, (std::vector<std::string>{"A", "AA", "A"}));
    EXPECT_EQ(board_->current(), "");
}

TEST_F(NoticeBoardTest, TakesNoTouchesAndStaysOutOfRenderTexturesAndLaterFrames) {
    const std::vector<uint8_t> before(renderer_->pixels(), renderer_->pixels() + 640 * 960 * 4);
    board_->post("AAAA");
    driver_.step(12);

    driver_.tap({320, 960 * NoticeBoard::kBandCentre});
    EXPECT_EQ(touches_, 1) << "the scene under the band gets the tap";

    RefPtr<nodes::RenderTexture> shot = nodes::RenderTexture::create(640, 960);
    shot->setPosition(320, 480);
    shot->drawNode(layer_.get());
    EXPECT_EQ(shot->image().pixel(10, kBandRow), Color4B(255, 255, 255, 255)) << "a picture of the layer has no notice";

    driver_.step(180);
    EXPECT_EQ(0, std::memcmp(before.data(), renderer_->pixels(), before.size())) << "gone without a trace";
}

TEST_F(NoticeBoardTest, ALongLineIsScaledToFitTheScreen) {
    board_->post(std::string(200, 'A'));  // 1200 points at full size
    Node* notice = board_->shownNode();
    ASSERT_NE(notice, nullptr);
    for (const auto& child : notice->getChildren()) {
        Rect box = child->getBoundingBox();
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), 640);
    }
}
