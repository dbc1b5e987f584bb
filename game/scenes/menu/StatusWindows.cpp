// The menu's two windows: the producer's level, EXP and money counting up to the
// profile after a play, and the peach's qualities beside a swaying peach.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "game/data/GameData.h"
#include "game/scenes/menu/MainMenuScene.h"

using engine::Vec2;
using engine::nodes::Label;
using engine::nodes::TextHAlignment;

namespace {

constexpr const char* kFont = "fonts/Nikumaru.fnt";

std::string format(const char* fmt, int value) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

std::string yen(int value) { return format("%d円", value); }
std::string levelText(int level) { return format("生産者レベル : %d", level); }
std::string expText(int exp) { return format("EXP : %02d", exp); }

// Row k of a window of height h, counted from the top.
float rowY(float h, int k) { return 0.3f * h - 3 - 0.2f * h * k; }

// A label in a window, anchored on its left (titles) or right (values) edge.
void addLabel(engine::Node* window, const std::string& text, Vec2 pos, bool right, const char* name = "") {
    auto label = Label::createWithBMFont(kFont, text, right ? TextHAlignment::RIGHT : TextHAlignment::LEFT);
    if (!label) return;
    label->setAnchorPoint(Vec2(right ? 1.0f : 0.0f, 0.5f));
    label->setPosition(pos);
    window->addChild(label.get(), 0, name);
}

// The window container with its frame; the frame's size lays out the rows.
engine::Size addWindowFrame(engine::Node* window) {
    auto frame = engine::nodes::Sprite::create("Menu/MenuWindow.png");
    if (!frame) return engine::Size();
    frame->setPosition(0, 0);
    window->addChild(frame.get());
    return frame->getContentSize();
}

}  // namespace

void MainMenuScene::playerStatusWin() {
    auto window = engine::Node::create();
    window->setPosition(kPlayerWinX, kPlayerWinY);
    const engine::Size s = addWindowFrame(window.get());
    const float left = -0.4f * s.width, right = 0.4f * s.width;
    addLabel(window.get(), levelText(shownLevel), Vec2(left, rowY(s.height, 0)), false, "NODE_LEVEL");
    addLabel(window.get(), expText(shownExp), Vec2(right, rowY(s.height, 0)), true, "NODE_EXP");
    addLabel(window.get(), "所持金", Vec2(left, rowY(s.height, 1)), false);
    addLabel(window.get(), yen(shownMoney), Vec2(right, rowY(s.height, 1)), true, "NODE_MONEY");
    addLabel(window.get(), "最高価格", Vec2(left, rowY(s.height, 2)), false);
    addLabel(window.get(), yen(g_GameData.maxReward), Vec2(right, rowY(s.height, 2)), true);
    addLabel(window.get(), "累計売上", Vec2(left, rowY(s.height, 3)), false);
    addLabel(window.get(), yen(g_GameData.totalMoney), Vec2(right, rowY(s.height, 3)), true);
    addChild(window.get(), 7, "NODE_PLAYER_DATA");
}

void MainMenuScene::momoStatusWin() {
    auto window = engine::Node::create();
    window->setPosition(kMomoWinX, kMomoWinY);
    const engine::Size s = addWindowFrame(window.get());
    const struct {
        const char* title;
        int value;
    } rows[] = {
        {"大きさ", g_GameData.size},
        {"糖度", g_GameData.sugar},
        {"色", g_GameData.color},
        {"香り", g_GameData.fragrance},
    };
    for (int k = 0; k < 4; ++k) {
        addLabel(window.get(), rows[k].title, Vec2(-0.1f * s.width, rowY(s.height, k)), false);
        addLabel(window.get(), format("%d", rows[k].value), Vec2(0.4f * s.width, rowY(s.height, k)), true);
    }
    if (auto peach = engine::nodes::Sprite::create("aniMomo.png")) {
        peach->setAnchorPoint(Vec2(0.5f, 0.2f));
        peach->setPosition(-0.3f * s.width, -0.25f * s.height);
        window->addChild(peach.get(), 0, "NODE_MOMO");
    }
    addChild(window.get(), 7, "NODE_MOMO_WIN");
}

void MainMenuScene::update(float) {
    if (menuFrames % 2 == 0) updateDisp();
    menuFrames += 1;
    engine::Node* window = getChildByName("NODE_MOMO_WIN");
    engine::Node* peach = window ? window->getChildByName("NODE_MOMO") : nullptr;
    if (!peach) return;
    // Arguments in single precision, sines in double: the sway has always been
    // computed this way.
    const float rockArg = static_cast<float>(menuFrames) * 0.06f;
    const float bobArg = static_cast<float>(menuFrames) * 0.16f;
    peach->setRotation(static_cast<float>(5.0 * std::sin(static_cast<double>(rockArg))));
    const double bob = 0.1 * std::sin(static_cast<double>(bobArg));  // apart: no fused step
    peach->setScaleY(static_cast<float>(1.0 + bob));
}

void MainMenuScene::updateDisp() {
    engine::Node* window = getChildByName("NODE_PLAYER_DATA");
    auto* level = window ? window->getChildByName<Label>("NODE_LEVEL") : nullptr;
    auto* exp = window ? window->getChildByName<Label>("NODE_EXP") : nullptr;
    auto* money = window ? window->getChildByName<Label>("NODE_MONEY") : nullptr;

    // The copies start from the stored profile, which may hold any int (a file
    // edited by hand): the steps are taken in 64 bits, so nothing wraps.
    // Two EXP a step; the last one or two go in at once.
    int64_t e = shownExp;
    if (pendingExp >= 3) {
        pendingExp -= 2;
        e += 2;
    } else if (pendingExp >= 1) {
        e += pendingExp;
        pendingExp = 0;
    }
    // The profile's own level rules, so the window ends where the profile is: every
    // whole 100 a level, and past the top level the EXP fills to 99.
    if (e > GameData::kExpPerLevel - 1) {
        const int64_t levels = e / GameData::kExpPerLevel;
        if (int64_t(shownLevel) + levels > GameData::kMaxLevel) {
            shownLevel = GameData::kMaxLevel;
            e = GameData::kExpPerLevel - 1;
        } else {
            shownLevel = int(shownLevel + levels);
            e -= levels * GameData::kExpPerLevel;
        }
    }
    shownExp = int(e);
    if (exp) exp->setString(expText(shownExp));
    if (level) level->setString(levelText(shownLevel));

    // Money only ever counts up; a profile poorer than the snapshot keeps it shown.
    if (shownMoney < g_GameData.money) shownMoney = int(std::min<int64_t>(int64_t(shownMoney) + 6, g_GameData.money));
    if (money) money->setString(yen(shownMoney));
}
