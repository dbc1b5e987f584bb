// The result's way out: the rewarded-video offer with its two answers, the tweet
// and back buttons, and the crediting when the player leaves.
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
#include "game/Config.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/host/RankingHelper.h"
#include "game/host/TwitterHelper.h"
#include "game/host/UnityAdsHelper.h"
#include "game/scenes/common/SceneChangeScene.h"
#include "game/scenes/common/WayOut.h"
#include "game/scenes/result/ResultScene.h"
#include "game/sound/SoundManager.h"

namespace act = engine::actions;
using engine::Vec2;
using engine::nodes::Label;
using engine::nodes::Sprite;

namespace {

constexpr int kZOverlay = 8;
constexpr float kOfferSeconds = 0.2f;
constexpr float kButtonSeconds = 0.3f;
constexpr const char* kPuni = "Sound/Se/Puni.ogg";

// The same image for the normal and the pressed look, as every button of the game.
engine::RefPtr<engine::MenuItemImage> button(const char* image, engine::MenuItem::Callback callback) {
    return engine::MenuItemImage::create(image, image, std::move(callback));
}

}  // namespace

void ResultScene::setSelectAdMovie() {
    auto yes = button("Menu/AdYes.png", [this](engine::Ref*) { answerOffer(true); });
    auto no = button("Menu/AdNo.png", [this](engine::Ref*) { answerOffer(false); });
    if (!yes && !no) {
        // An offer nobody can answer would hold the result for good: no offer.
        setPhase(PHASE_FINISH);
        setEndTweetBtn();
        return;
    }

    if (auto veil = Sprite::create()) {
        veil->setTextureRect(engine::Rect(0, 0, 640, 960));
        veil->setColor(engine::Color3B(0, 0, 0));
        veil->setPosition(320, 480);
        veil->setOpacity(0);
        veil->runAction(act::FadeTo::create(kOfferSeconds, 140));
        addChild(veil.get(), kZOverlay, "NODE_BLACK");
    }

    if (auto window = Sprite::create("Menu/AdWindow.png")) {
        window->setPosition(320, 480);
        window->setScale(1, 0);
        window->runAction(act::ScaleTo::create(kOfferSeconds, 1, 1));
        char text[128];
        std::snprintf(text, sizeof text,
                      bonusKind == BONUS_EXP ? "広告視聴で\n経験値%d倍!!" : "広告視聴で\n入手金額%d倍!!",
                      kAdBonusMultiplier);
        if (auto label = Label::createWithBMFont("fonts/Nikumaru.fnt", text, engine::nodes::TextHAlignment::CENTER)) {
            const engine::Size size = window->getContentSize();
            label->setAnchorPoint(Vec2(0.5f, 0.5f));
            label->setPosition(size.width / 2, size.height / 2);
            label->setScale(1.5f);
            window->addChild(label.get());
        }
        addChild(window.get(), kZOverlay, "NODE_AD_WIN");
    }

    auto menu = engine::Menu::create();
    for (auto* item : {yes.get(), no.get()}) {
        if (!item) continue;
        const float side = item == yes.get() ? -0.6f : 0.6f;
        item->setPosition(side * item->getContentSize().width, 0);
        menu->addChild(item);
    }
    menu->setPosition(320, 288);
    addChild(menu.get(), kZOverlay, "NODE_AD_MENU");
}

void ResultScene::answerOffer(bool yes) {
    // The menu is disabled at once by the first answer; this also keeps a second
    // answer out when both arrive before the menu has seen the first.
    if (phase != PHASE_AD_OFFER) return;
    SoundManager::getInstance()->playSe(kPuni);
    delSelectAdMovie(true);
    if (yes) {
        // Granted now: the video's outcome is never reported back.
        adBonusTaken = true;
        // The video was this visit's advertisement; the next interstitial comes
        // with the fourth arrival at the main menu from now.
        g_GameStatus.menuReturnCount = 1;
        UnityAdsHelper::show();
    }
    setPhase(PHASE_FINISH);
    setEndTweetBtn();
    if (yes) setMultiplyMark();
}

void ResultScene::delSelectAdMovie(bool animate) {
    if (animate) {
        if (auto* veil = getChildByName("NODE_BLACK")) {
            veil->stopAllActions();
            veil->runAction(act::Sequence::create(act::FadeOut::create(kOfferSeconds), act::RemoveSelf::create()));
        }
        if (auto* window = getChildByName("NODE_AD_WIN")) {
            window->stopAllActions();
            window->runAction(
                act::Sequence::create(act::ScaleTo::create(kOfferSeconds, 1, 0), act::RemoveSelf::create()));
        }
        if (auto* menu = getChildByName<engine::Menu>("NODE_AD_MENU")) {
            menu->setEnabled(false);
            for (auto& item : menu->getChildren()) item->runAction(act::ScaleTo::create(kOfferSeconds, 1, 0));
            menu->runAction(act::Sequence::create(act::DelayTime::create(kOfferSeconds), act::RemoveSelf::create()));
        }
    }
    scheduleOnce([this](float) { setPhase(PHASE_FINISH); }, kOfferSeconds, "delSelectAdMovie");
}

void ResultScene::setEndTweetBtn() {
    auto tweet = button("Menu/TwitterBtn.png", [this](engine::Ref*) { postTweet(); });
    auto back = createBackButton([this](engine::Ref*) {
        SoundManager::getInstance()->playSe(kPuni);
        endScene();
    });
    auto menu = engine::Menu::create();
    const Vec2 places[2] = {Vec2(128, -384), Vec2(224, -384)};
    int i = 0;
    for (auto* item : {static_cast<engine::MenuItem*>(tweet.get()), static_cast<engine::MenuItem*>(back.get())}) {
        const Vec2 place = places[i++];
        if (!item) continue;
        item->setPosition(place);
        item->setScale(1, 0);
        item->runAction(act::ScaleTo::create(kButtonSeconds, 1, 1));
        menu->addChild(item);
    }
    menu->setPosition(320, 480);
    addChild(menu.get(), kZOverlay);
}

void ResultScene::setMultiplyMark() {
    const char* name = bonusKind == BONUS_EXP     ? "NODE_EXP_MULTI"
                       : bonusKind == BONUS_PRICE ? "NODE_PRICE_MULTI"
                                                  : nullptr;
    if (!name) return;
    if (auto* mark = getChildByName(name)) mark->setVisible(true);
}

std::string ResultScene::getTweetText() const {
    // U+3000 after the percent sign, ASCII "!" after the sentence, full-width "！"
    // after the hashtag: the wording players have always posted.
    char text[256];
    std::snprintf(text, sizeof text, "成長率%.2f%%\u3000価格%d円の桃が出来たよ!\n#ふわりか\uFF01",
                  double(g_GameStatus.getGrowthRate()), getPrice());
    return text;
}

void ResultScene::postTweet() {
    SoundManager::getInstance()->playSe(kPuni);
    const std::string path = engine::Director::getInstance()->getWritablePath() + "screenshot.jpg";
    TwitterHelper::post(getTweetText().c_str(), path.c_str());
}

void ResultScene::endScene() {
    // The fade that follows takes no touches, but a second call in the same moment
    // (two taps before the next frame, or a caller's own) must not pay twice.
    if (rewardsCredited) return;
    rewardsCredited = true;

    int exp = g_GameStatus.getGetExp();
    int price = getPrice();
    // The record and the price board only ever see the price as grown.
    g_GameData.setMaxReword(price);
    RankingHelper::sendRanking(price, kLeaderboardPrice);
    if (adBonusTaken) {
        if (bonusKind == BONUS_EXP) exp *= kAdBonusMultiplier;
        else if (bonusKind == BONUS_PRICE) price *= kAdBonusMultiplier;
    }
    g_GameData.addExp(exp);
    g_GameData.addMoney(price);
    g_GameData.addTotalMoney(price);
    g_GameData.saveHighScore();
    g_GameStatus.lastExpGain = exp;
    RankingHelper::sendRanking(g_GameData.totalMoney, kLeaderboardTotal);
    SceneChangeScene::nextScene(this, SceneChangeScene::NEXT_MAIN_MENU);
}
