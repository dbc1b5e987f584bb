// What the roulette looks like: the lit segment stands out from the greyed column
// while the light runs, and the result window sits over a dimmed stage. The
// pictures are written for people to look at (/tmp/fuwarika_roulette_*.png).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Renderer.h"
#include "tests/game/roulette/RouletteHarness.h"

namespace {

using roulettetest::RouletteHarness;

class MatingPicture : public RouletteHarness {
protected:
    // Mean brightness of a small box around a design point (y up).
    double brightness(const engine::render::Renderer& r, float x, float y) {
        double sum = 0;
        int n = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -30; dx <= 30; ++dx) {
                const engine::Color4B p = r.pixelAt(int(x) + dx, 960 - int(y) + dy);
                sum += (p.r + p.g + p.b) / 3.0;
                ++n;
            }
        return sum / n;
    }
};

TEST_F(MatingPicture, TheLitSegmentOutshinesTheRestAndTheResultDimsTheStage) {
    std::srand(11);
    auto& renderer = driver.context().get<engine::render::Renderer>();
    g_GameData.money = 12345;
    enter();
    driver.step(30);
    EXPECT_TRUE(renderer.savePng("/tmp/fuwarika_roulette_select.png"));

    startTurn(MatingScene::LEVEL_NORMAL, 1);
    runToStopButton();
    driver.step(3);
    const int lit = mating->cursor;
    const int other = (lit + 5) % 10;
    // Beside the segment's label, on its plain face.
    const double litLight = brightness(renderer, 320 - 150, mating->segments[lit]->getPositionY());
    const double otherLight = brightness(renderer, 320 - 150, mating->segments[other]->getPositionY());
    EXPECT_GT(litLight, otherLight + 20) << "lit " << lit << " against " << other;
    EXPECT_TRUE(renderer.savePng("/tmp/fuwarika_roulette_spin.png"));

    // A corner of the stage outside the window, before and after the dimmer.
    const double stageBefore = brightness(renderer, 40, 40);
    mating->cursor = 4;  // grade 0 at the normal level: confetti and the gold title
    driver.tap(kStopButton);
    stepUntil(MatingScene::STATE_RESULT);
    driver.step(20);
    const double stageAfter = brightness(renderer, 40, 40);
    EXPECT_LT(stageAfter, stageBefore * (255 - 140) / 255.0 + 3);
    EXPECT_TRUE(renderer.savePng("/tmp/fuwarika_roulette_result.png"));
}

}  // namespace
