/*
 * Follows a piece of confetti from its random start to its removal. The tests use the C library's
 * rand as a script: they seed it, work out the draws by hand, seed it again and let the piece make
 * the same draws, so adding or reordering a draw in the piece breaks the expected values. The
 * fixture keeps a holder node in a running scene, where the piece moves as the driver steps
 * frames. The failure test has its own driver with an empty asset directory.
 */
#include "game/effects/Confetti.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "support/Paths.h"

namespace {

engine::HeadlessDriver::Options withAssets(const std::string& root) {
    engine::HeadlessDriver::Options o;
    o.assetRoot = root;
    o.writableDir = testsupport::makeTempDir("confetti");
    return o;
}

class ConfettiTest : public ::testing::Test {
protected:
    ConfettiTest() : driver(withAssets(testsupport::resourcesDir())) {}
    void SetUp() override {
        scene = engine::Scene::create();
        holder = engine::Node::create();
        scene->addChild(holder.get(), 5, "NODE_CONFETTI");
        driver.director().runWithScene(scene);
        driver.step();
    }
    // Declared first and so destroyed last: the scene and the holder are released while the driver
    // still exists.
    engine::HeadlessDriver driver;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Node> holder;
};

TEST_F(ConfettiTest, InitialisationDrawsInItsOrderAndKeepsItsRanges) {
    for (unsigned seed : {1u, 7u, 12345u}) {
        // Nine draws follow: image, three tints, two speeds, scale, x and y. Declarators in one
        // statement are evaluated left to right, so r, g and b draw in that order.
        std::srand(seed);
        const int image = std::rand() % 3;
        const int r = 128 + std::rand() % 128, g = 128 + std::rand() % 128, b = 128 + std::rand() % 128;
        // Speeds run from -10 to 9.5 in halves, the scale from 0.5 to 0.99, x from -50 to 689 and
        // y from 1152 to 1251.
        const float rx = float(std::rand() % 40 - 20) * 0.5f, ry = float(std::rand() % 40 - 20) * 0.5f;
        const float scale = float(0.5 + (std::rand() % 50) * 0.01);
        const float x = float(std::rand() % 740 - 50), y = float(std::rand() % 100 + 1152);

        std::srand(seed);
        auto piece = Confetti::create();
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->getTexture()->path(), "Confetti_" + std::to_string(image) + ".png");
        EXPECT_EQ(piece->getColor(), engine::Color3B(uint8_t(r), uint8_t(g), uint8_t(b)));
        EXPECT_EQ(piece->rotSpeedX, rx);
        EXPECT_EQ(piece->rotSpeedY, ry);
        EXPECT_EQ(piece->getScaleX(), scale);
        EXPECT_EQ(piece->getScaleY(), scale);
        EXPECT_EQ(piece->getPosition(), engine::Vec2(x, y));
        EXPECT_EQ(piece->driftX, x);
    }
}

TEST_F(ConfettiTest, AddedWithZFromItsScaleLaterPiecesInFrontOnTies) {
    std::srand(3);
    auto* a = Confetti::addTo(holder.get());
    auto* b = Confetti::addTo(holder.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getLocalZOrder(), int(a->getScale() * 100.0f));
    EXPECT_EQ(b->getLocalZOrder(), int(b->getScale() * 100.0f));
    EXPECT_GE(a->getLocalZOrder(), 50);
    EXPECT_LE(a->getLocalZOrder(), 99);
    // Forces a tie, so the order of adding decides; the back of the list is drawn last and ends up
    // in front.
    b->setLocalZOrder(a->getLocalZOrder());
    EXPECT_EQ(holder->childrenInDrawOrder().back().get(), b);
    EXPECT_EQ(Confetti::addTo(nullptr), nullptr);
}

// The z-order is the float scale times 100, truncated: the scale is summed in double
// (0.80 stays z 80 where a float sum, 0.79999995, would give 79), but 0.53 and 0.59
// are floats just under their hundredths and give 52 and 58.
TEST_F(ConfettiTest, ZOrderIsTheScaleTimesHundredTruncated) {
    const struct { int hundredths, z; } cases[] = {{0, 50}, {3, 52}, {9, 58}, {30, 80}, {42, 92}, {43, 93}, {49, 99}};
    for (const auto& c : cases) {
        const int hundredths = c.hundredths;
        unsigned seed = 1;
        // The standard does not fix which numbers a seed gives, so searching for one keeps the
        // cases independent of the C library. The 0.53 scale, for example, needs a draw that
        // leaves 3.
        for (;; ++seed) {  // a seed whose seventh draw picks this scale
            std::srand(seed);
            for (int i = 0; i < 6; ++i) std::rand();  // image, tint, two speeds
            if (std::rand() % 50 == hundredths) break;
        }
        // The search has used up seven draws, so the generator is rewound before the piece makes
        // its own.
        std::srand(seed);
        auto* piece = Confetti::addTo(holder.get());
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->getScale(), float((50 + hundredths) / 100.0)) << hundredths;
        EXPECT_EQ(piece->getLocalZOrder(), c.z) << hundredths;
    }
}

// Tumbles by its speeds and falls about 6 points a frame, and leaves its parent in
// exactly the frame its y first drops below -192, from either end of its start band.
TEST_F(ConfettiTest, RemovedInTheFrameItFirstDropsBelowTheLimit) {
    for (float startY : {1152.0f, 1251.0f}) {
        std::srand(99);
        // This reference keeps the piece alive after its parent lets go, so its parent and
        // position can still be read.
        engine::RefPtr<Confetti> piece(Confetti::addTo(holder.get()));
        ASSERT_TRUE(piece);
        piece->setPositionY(startY);
        int frames = 0;
        float lastY = startY;
        // The longest fall takes about 240 frames; 400 only stops the loop for a piece that never
        // leaves.
        while (piece->getParent() && frames < 400) {
            const float skewX = piece->getRotationSkewX();
            driver.step();
            ++frames;
            EXPECT_FLOAT_EQ(piece->getRotationSkewX(), skewX + piece->rotSpeedX);
            // Allows a fall of 5 to 7 points a frame, with a little extra for float rounding at
            // the ends.
            EXPECT_NEAR(lastY - piece->getPositionY(), 6.0f, 1.0001f);
            lastY = piece->getPositionY();
            if (piece->getParent()) {
                EXPECT_GE(lastY, Confetti::kRemoveBelowY) << "still falling below the limit";
            }
        }
        EXPECT_EQ(piece->getParent(), nullptr);
        EXPECT_LT(lastY, Confetti::kRemoveBelowY);
        // (start + 192) / 6 frames, give or take the jitter of up to a point a frame.
        const int expected = int((startY + 192) / 6);
        // From 1152 that is 1344 / 6 = 224 frames, and from 1251 it is 1443 / 6 = 240.
        EXPECT_NEAR(frames, expected, 8) << "start " << startY;
        // Removed with cleanup: it no longer updates.
        const engine::Vec2 gone = piece->getPosition();
        driver.step(3);
        EXPECT_EQ(piece->getPosition(), gone);
    }
}

TEST(ConfettiFailure, AMissingImageAddsNothingAndDrawsOnlyTheImageChoice) {
    engine::HeadlessDriver driver(withAssets(testsupport::makeTempDir("no-assets")));
    auto holder = engine::Node::create();
    std::srand(5);
    EXPECT_EQ(Confetti::addTo(holder.get()), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // Keeps the number that follows the failed attempt. It must equal the second number of the
    // same seed, which shows that exactly one draw was spent.
    const int next = std::rand();
    std::srand(5);
    std::rand();
    EXPECT_EQ(std::rand(), next) << "a failed piece takes one draw only";
    auto piece = engine::make<Confetti>();
    EXPECT_FALSE(piece->init());
}

}  // namespace
