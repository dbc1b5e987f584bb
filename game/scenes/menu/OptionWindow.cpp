// The options window over the menu: music, effects and onomatopoeia switches, the
// other-apps page and the close button. It changes the profile's flags and the
// volumes at once, and saves the profile when it closes with a flag changed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/MenuItemToggle.h"
#include "engine/nodes/Sprite.h"
#include "game/Config.h"
#include "game/data/GameData.h"
#include "game/host/BrowserHelper.h"
#include "game/scenes/common/WayOut.h"
#include "game/scenes/menu/MainMenuScene.h"
#include "game/sound/SoundManager.h"

using engine::Vec2;
using namespace engine::actions;

namespace {

constexpr const char* kClick = "Sound/Se/Puni.ogg";
constexpr const char* kFont = "fonts/Nikumaru.fnt";
constexpr float kSlide = 0.3f;
constexpr uint8_t kDimmedOpacity = 200;
constexpr float kOn = 100.0f, kOff = 0.0f;

// Plays whatever optSe says; with effects off it is the zero volume that keeps it silent.
void click() { SoundManager::getInstance()->playSe(kClick); }

// Does nothing when the parent is null or has no menu of that name, so closeOption may call it
// before checking its window.
void enableMenu(engine::Node* parent, const char* name, bool on) {
    if (auto* menu = parent ? parent->getChildByName<engine::Menu>(name) : nullptr) menu->setEnabled(on);
}

}  // namespace

// Builds the window afresh from the current flags. The main menu is disabled first and stays so
// until closeOption has slid the window out, so its buttons cannot open a second window under the
// same names.
void MainMenuScene::setOption() {
    enableMenu(this, "NODE_MENU", false);
    auto window = engine::Node::create();
    window->setPosition(0, 0);

    auto dimmer = engine::nodes::Sprite::create();
    dimmer->setTextureRect(engine::Rect(0, 0, 640, 960));
    dimmer->setColor(engine::Color3B::black());
    dimmer->setPosition(320, 480);
    dimmer->setOpacity(0);
    dimmer->runAction(FadeTo::create(kSlide, kDimmedOpacity));
    // A child of the layer, not of the window: it fades in place while the window slides, and
    // closeOption must remove it separately.
    addChild(dimmer.get(), 7, "NODE_OPTION_BLACK");

    if (auto frame = engine::nodes::Sprite::create("Menu/OptionWindow.png")) {
        frame->setPosition(320, 480);
        window->addChild(frame.get());
    }

    const struct {
        const char* title;
        bool on;
        void (MainMenuScene::*action)();
    } rows[] = {
        {"BGM", g_GameData.optBgm, &MainMenuScene::onBgmSwitch},
        {"SE", g_GameData.optSe, &MainMenuScene::onSeSwitch},
        {"擬音表示", g_GameData.optOnomatope, &MainMenuScene::onOnomatopeSwitch},
    };
    std::vector<engine::RefPtr<engine::MenuItem>> items;
    for (int i = 0; i < 3; ++i) {
        // Rows go down in steps of 60: y = 600, 540, 480. The label's left edge is at x = 128 and
        // the switch's right edge at 640 - 128 = 512, so both margins are equal.
        const Vec2 labelPos(128, 600 - 60.0f * i);
        if (auto label = engine::nodes::Label::createWithBMFont(kFont, rows[i].title)) {
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(labelPos);
            label->setScale(1.7f);
            window->addChild(label.get());
        }
        auto on = engine::MenuItemImage::create("Menu/OnButton.png", "Menu/OnButton.png");
        auto off = engine::MenuItemImage::create("Menu/OffButton.png", "Menu/OffButton.png");
        auto action = rows[i].action;
        // The toggle shows its next state before calling, so picture and flag agree.
        auto toggle =
            engine::MenuItemToggle::createWithCallback([this, action](engine::Ref*) { (this->*action)(); }, on, off);
        // Index 0 is the "on" picture, as it is passed first above. This must match the flag at
        // opening, because each tap only flips both and would keep a mismatch.
        toggle->setSelectedIndex(rows[i].on ? 0 : 1);
        toggle->setAnchorPoint(Vec2(1, 0.5f));
        toggle->setPosition(640 - labelPos.x, labelPos.y);
        items.push_back(toggle);
    }
    if (auto other = engine::MenuItemImage::create("Menu/OtherApp.png", "Menu/OtherApp.png",
                                                   [this](engine::Ref*) { onOtherApps(); })) {
        other->setPosition(320, 400);
        items.push_back(other);
    }
    // The window's only way out, plain when its picture is missing.
    auto close = createButtonOrPlain("Menu/CloseButton.png", engine::Size(220, 68), engine::Color3B(240, 150, 170),
                                     [this](engine::Ref*) { onCloseOption(); });
    close->setPosition(320, 315);
    items.push_back(close);
    auto menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    window->addChild(menu.get(), 0, "NODE_OPTION_MAIN");

    // The children use screen coordinates, so the window rests at (0, 0); it starts 480 higher and
    // drops in, slightly overshooting before it settles.
    window->setPositionY(480);
    window->runAction(EaseBackOut::create(MoveTo::create(kSlide, Vec2(0, 0))));
    addChild(window.get(), 8, "NODE_OPTION");
}

// Saves before any animation, then lets the dimmer and the window leave side by side, each taking
// kSlide.
void MainMenuScene::closeOption() {
    g_GameData.saveHighScoreIfChanged();
    if (engine::Node* dimmer = getChildByName("NODE_OPTION_BLACK"))
        dimmer->runAction(Sequence::create(FadeOut::create(kSlide), RemoveSelf::create()));
    engine::Node* window = getChildByName("NODE_OPTION");
    // No second tap reaches the window while it leaves.
    enableMenu(window, "NODE_OPTION_MAIN", false);
    // With no window there is no slide to wait for, so the menu is enabled at once instead of
    // staying dead.
    if (!window) {
        enableMenu(this, "NODE_MENU", true);
        return;
    }
    // The order matters: the menu wakes only after the slide, and RemoveSelf comes last because it
    // removes the very node this sequence runs on.
    window->runAction(Sequence::create(EaseBackIn::create(MoveTo::create(kSlide, Vec2(0, -480))),
                                       CallFunc::create([this] { enableMenu(this, "NODE_MENU", true); }),
                                       RemoveSelf::create()));
}

// Flips the flag first, then derives the volume from the new value: on gives 100, off gives 0. The
// track itself is neither stopped nor started here. Saving waits for closeOption.
void MainMenuScene::onBgmSwitch() {
    g_GameData.optBgm = !g_GameData.optBgm;
    SoundManager::getInstance()->setBgmVolume(g_GameData.optBgm ? kOn : kOff);
    click();
}

void MainMenuScene::onSeSwitch() {
    g_GameData.optSe = !g_GameData.optSe;
    // The volume first: switching effects off is silent, switching them on is heard.
    SoundManager::getInstance()->setSeVolume(g_GameData.optSe ? kOn : kOff);
    click();
}

// Only the flag changes; unlike the two sound switches, there is no volume to bring in line.
void MainMenuScene::onOnomatopeSwitch() {
    g_GameData.optOnomatope = !g_GameData.optOnomatope;
    click();
}

void MainMenuScene::onOtherApps() {
    click();
    BrowserHelper::openURL(kOtherAppsUrl);
}

void MainMenuScene::onCloseOption() {
    click();
    closeOption();
}
