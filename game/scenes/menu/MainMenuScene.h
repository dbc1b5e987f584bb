// The hub of the game: the producer and peach windows, the menu music and banner,
// and the eight buttons that start a play, the roulette, the host's pages, the
// help guide and the options window. It saves the profile only when the options
// window closes with a switch changed, and changes scene only through the scene
// changer.
//
// The scene's work is spread by concern: MainMenuScene.cpp (build, entry and exit
// with the music and the banners, the eight buttons), StatusWindows.cpp (the
// producer's window counting up to the profile, the peach's window),
// OptionWindow.cpp (the options window and its switches). The help pages are
// HelpScene, a scene of their own.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/scenes/common/TouchLayer.h"

class MainMenuScene : public TouchLayer {
public:
    // The menu sits here; its items are placed around this point.
    static constexpr float kMenuX = 320, kMenuY = 288;
    static constexpr float kPlayerWinX = 320, kPlayerWinY = 624;
    static constexpr float kMomoWinX = 320, kMomoWinY = 835.2f;

    // A new scene holding one freshly built menu layer; null when the build fails.
    static engine::RefPtr<engine::Scene> createScene();

    ~MainMenuScene() override;

    // Background, the count-up copies of the play status, the menu, the windows.
    bool init() override;
    // Picks this visit's banner network, starts the menu music.
    void onEnter() override;
    // Starts the windows' per-frame update.
    void onEnterTransitionDidFinish() override;
    // Hides both banners as soon as the menu starts to leave.
    void onExitTransitionDidStart() override;
    // Count-up on even frames, then the swaying peach.
    void update(float dt) override;

    // Builds the eight buttons and adds them as "NODE_MENU".
    void setMenu();
    // Builds the producer window ("NODE_PLAYER_DATA") and the peach window ("NODE_MOMO_WIN").
    void playerStatusWin();
    void momoStatusWin();
    // One count-up step of the producer window: EXP, level, money and their labels.
    void updateDisp();
    // Opens the options window over the menu (the menu is disabled meanwhile).
    void setOption();
    // Saves a changed option, slides the window out; the menu reacts again once it
    // has gone.
    void closeOption();

    // What the producer window shows and still has to count (read by tests).
    int pendingExp = 0;
    int shownExp = 0;
    int shownLevel = 0;
    int shownMoney = 0;
    int menuFrames = 0;

private:
    // Button actions, in the order of the menu.
    void onStart();
    void onEndless();
    void onMating();
    void onRanking();
    void onOptionButton();
    void onHelp();
    void onAchievement();
    void onPrivacyPolicy();
    // The two plays differ only in the mode set after the reset.
    void startPlay(int mode);
    // The options window's switches and buttons.
    void onBgmSwitch();
    void onSeSwitch();
    void onOnomatopeSwitch();
    void onOtherApps();
    void onCloseOption();
    // Hides the second network's banner if it shows, then the first network's.
    static void hideBanners();
};
