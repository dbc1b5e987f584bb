// The head-up display: gauge, its glow, the growth label and the time label.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "game/data/GameStatus.h"
#include "game/scenes/play/GameScene.h"

using engine::nodes::Label;
using engine::nodes::Sprite;

void GameScene::updateStatusDisp() {
    const float rate = g_GameStatus.getGrowthRate();

    if (auto* fill = getChildByName<Sprite>("GAGE"); fill && fill->getTexture()) {
        // The left part of the bar; with the left-middle anchor it grows rightwards.
        const float f = std::min(rate / 100.0f, 1.0f);
        const engine::Size whole = fill->getTexture()->contentSize();
        fill->setTextureRect(engine::Rect(0, 0, f * whole.width, whole.height));
    }
    if (engine::Node* glow = getChildByName("GAGE_EFF")) glow->setVisible(rate >= 100.0f);

    if (auto* growth = getChildByName<Label>("GROWTH_DISP")) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(rate));
        growth->setString(text);
        const float base = rate <= 100.0f ? 1.0f + 2.0f * rate / 100.0f : 3.0f;
        growthDispScale = base;
        growth->setScale(base + growthDispPulse);
        growthDispPulse *= 0.85f;
    }

    // Endless mode has no clock; its label stays hidden as it was.
    if (g_GameStatus.isEndlessMode()) return;
    auto* time = getChildByName<Label>("TIME");
    if (!time) return;
    const int t = timeLeft;
    const int s = t / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d", s, ((t % 60) * 100) / 60);
    time->setString(text);
    time->setScale(1.0f + 2.0f * (1.0f - static_cast<float>(t) / static_cast<float>(kPlayFrames)) + timeDispPulse);
    if (s > 9) {
        time->setColor(engine::Color3B(50, 255, 50));
    } else if (s > 4) {
        time->setColor(engine::Color3B(255, 255, 50));
    } else if (t > 0) {
        // The low 8 bits of the truncated value: the red and white flicker.
        const auto v = static_cast<uint8_t>(static_cast<int>(255.0 * std::sin(0.1 * t)));
        time->setColor(engine::Color3B(255, v, v));
    } else {
        time->setColor(engine::Color3B(255, 50, 50));
    }
    timeDispPulse *= 0.85f;
}
