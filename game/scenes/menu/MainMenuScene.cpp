// The menu's build, its entry and exit (music and banners) and its eight buttons.
// The windows live in StatusWindows.cpp and OptionWindow.cpp.
#include "game/scenes/menu/MainMenuScene.h"

#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/Config.h"
#include "game/data/GameStatus.h"
#include "game/host/AchievementHelper.h"
#include "game/host/AdmobHelper.h"
#include "game/host/BrowserHelper.h"
#include "game/host/NendHelper.h"
#include "game/host/RankingHelper.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/common/WayOut.h"
#include "game/scenes/menu/HelpScene.h"
#include "game/sound/SoundManager.h"

using engine::Vec2;

namespace {

constexpr const char* kClick = "Sound/Se/Puni.ogg";
constexpr const char* kMenuBgm = "Sound/Bgm/Menu.ogg";
constexpr int kBgmFadeFrames = 20;
constexpr int kBannerBottom = 2;
constexpr int kGuideHelp = 4;

void click() { SoundManager::getInstance()->playSe(kClick); }

}  // namespace

engine::RefPtr<engine::Scene> MainMenuScene::createScene() { return createSceneWith<MainMenuScene>(); }

MainMenuScene::~MainMenuScene() = default;

bool MainMenuScene::init() {
    if (!TouchLayer::init()) return false;
    if (auto bg = engine::nodes::Sprite::create("Menu/BgMenu.png")) {
        bg->setPosition(320, 480);
        addChild(bg.get(), 0);
    }
    // The windows count from the profile as it was before the last play up to
    // the profile as it is now, with copies of their own.
    pendingExp = g_GameStatus.lastExpGain;
    shownExp = g_GameStatus.startExp;
    shownLevel = g_GameStatus.startLevel;
    shownMoney = g_GameStatus.startMoney;
    menuFrames = 0;
    setMenu();
    playerStatusWin();
    momoStatusWin();
    return true;
}

void MainMenuScene::setMenu() {
    // Each button is its picture, or, when the picture is missing or does not
    // decode, a plain one of the picture's size and colour in its place: the menu
    // is the way to every other screen, so none of its buttons may go.
    using Colour = engine::Color3B;
    auto item = [this](const char* image, engine::Size size, Colour colour, void (MainMenuScene::*action)()) {
        return createButtonOrPlain(image, size, colour, [this, action](engine::Ref*) { (this->*action)(); });
    };
    const engine::Size large(300, 120), icon(80, 80);
    auto start = item("Menu/StartBtn.png", large, Colour(240, 130, 160), &MainMenuScene::onStart);
    auto endless = item("Menu/EndlessBtn.png", large, Colour(160, 130, 220), &MainMenuScene::onEndless);
    auto mating = item("Menu/MatingBtn.png", large, Colour(230, 170, 60), &MainMenuScene::onMating);
    auto ranking = item("Menu/RankingBtn.png", large, Colour(110, 180, 230), &MainMenuScene::onRanking);
    auto option = item("Menu/OptionIcon.png", icon, Colour(90, 190, 150), &MainMenuScene::onOptionButton);
    auto help = item("Menu/HelpIcon.png", icon, Colour(100, 170, 230), &MainMenuScene::onHelp);
    auto achievement = item("Menu/AchievementIcon.png", icon, Colour(220, 170, 60), &MainMenuScene::onAchievement);
    auto privacy = item("Menu/PrivacyPolicy_JP.png", engine::Size(200, 60), Colour(130, 130, 140),
                        &MainMenuScene::onPrivacyPolicy);

    // Sizes at scale 1.
    const engine::Size big = start->getBoundingBox().size;
    const float w = big.width, h = big.height;
    const float a = achievement->getBoundingBox().size.width;
    const float p = privacy->getBoundingBox().size.width;
    const float top = 0.7f * h * 2.2f;

    start->setPosition(Vec2(-0.5f * w, 0.7f * h));
    endless->setPosition(Vec2(0.5f * w, 0.7f * h));
    mating->setPosition(Vec2(-0.5f * w, -0.7f * h));
    ranking->setPosition(Vec2(0.5f * w, -0.7f * h));
    option->setPosition(Vec2(2.4f * a - 256, top));
    help->setPosition(Vec2(-256, top));
    achievement->setPosition(Vec2(1.2f * a - 256, top));
    privacy->setPosition(Vec2(256 - 0.42f * p, top));

    auto menu = engine::Menu::create(start, endless, mating, ranking, option, help, achievement, privacy);
    menu->setPosition(kMenuX, kMenuY);
    addChild(menu.get(), 7, "NODE_MENU");
}

void MainMenuScene::onEnter() {
    TouchLayer::onEnter();
    // The networks take turns; while the second one's banner is still up it keeps
    // its place and the first one is asked instead.
    if (g_GameStatus.bannerCount % 2 != 0 || AdmobHelper::isAdShowing) NendHelper::showBanner(kBannerBottom);
    else AdmobHelper::showAdBanner();
    SoundManager::getInstance()->playBgm(kMenuBgm, true);
    g_GameStatus.bannerCount += 1;
}

void MainMenuScene::onEnterTransitionDidFinish() {
    TouchLayer::onEnterTransitionDidFinish();
    scheduleUpdate();
}

void MainMenuScene::onExitTransitionDidStart() {
    TouchLayer::onExitTransitionDidStart();
    hideBanners();
}

void MainMenuScene::hideBanners() {
    if (AdmobHelper::isAdShowing) AdmobHelper::hideAdBanner();
    NendHelper::hideBanner();
}

void MainMenuScene::startPlay(int mode) {
    click();
    SoundManager::getInstance()->stopBgm(kBgmFadeFrames);
    g_GameStatus.reset();
    g_GameStatus.mode = mode;
    SceneChangeScene::nextScene(this, SceneChangeScene::NEXT_GAME);
}

void MainMenuScene::onStart() { startPlay(0); }

void MainMenuScene::onEndless() { startPlay(1); }

void MainMenuScene::onMating() {
    click();
    SoundManager::getInstance()->stopBgm(kBgmFadeFrames);
    g_GameStatus.reset();
    SceneChangeScene::nextScene(this, SceneChangeScene::NEXT_MATING);
}

void MainMenuScene::onRanking() {
    click();
    g_GameStatus.reset();
    // The leaderboards cover the screen; no banner comes back until the next visit.
    hideBanners();
    RankingHelper::viewRanking();
}

void MainMenuScene::onAchievement() {
    click();
    g_GameStatus.reset();
    AchievementHelper::viewAchievement();
}

void MainMenuScene::onPrivacyPolicy() {
    click();
    BrowserHelper::openURL(kPrivacyPolicyUrl);
}

void MainMenuScene::onHelp() {
    click();
    g_GameStatus.reset();
    auto guide = createLayer<HelpScene>();
    if (!guide) return;
    guide->setHelp(kGuideHelp);
    guide->setAnchorPoint(Vec2(0, 1));
    addChild(guide.get(), 8, "NODE_HELP_LAYER");
}

void MainMenuScene::onOptionButton() {
    g_GameStatus.reset();
    click();
    setOption();
}
