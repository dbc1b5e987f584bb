// Host services for front ends without a phone's: the leaderboards and the
// achievements the game posts to, kept in the player's data directory and shown
// on screens of our own over the frozen game. No window system here (the desktop
// and the browser share it): the front end hands in taps and real-time frames and
// draws layers() over the game's frame. While a screen is up the front end puts
// the game in the background, as a phone does while its host shows its screens.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Banner.h"
#include "Everyone.h"
#include "Records.h"
#include "Screen.h"
#include <vector>

namespace local {

class Services {
public:
    // Today's date as "YYYY/MM/DD" (the player's local day by default).
    using Clock = std::function<std::string()>;
    static std::string localDate();

    // `ops`: the records file's calls (tests fail them); null for the system's.
    explicit Services(std::string dataDir, Clock today = &Services::localDate, engine::storage::FileOps* ops = nullptr);
    ~Services();

    // The host methods (postHighScore, unlockAchievement, openRanking, openAchievementView).
    void postHighScore(int32_t score, const std::string& board);
    void unlockAchievement(const std::string& id);
    void openRanking();
    void openAchievementView();

    // The online service's side of the screens (everyone's boards, the transfer);
    // null: the local boards alone, as before there was a service. Not owned.
    void setEveryone(Everyone* everyone);
    // A notice for the player over the game (the banner), e.g. from the online service.
    void notify(const std::string& text) { banner_.push("お知らせ", text); }

    // A screen is up: the game belongs in the background and the finger is ours.
    bool screenOpen() const { return screen_ != nullptr; }
    // A finger lifted at a design point while a screen is up.
    void tap(engine::Vec2 point);
    // One frame of real time (1/60 s), after the game's frame if it ran one.
    void tick();
    // What to draw over the game now (drawOver): the screen, the banner; null when none.
    std::vector<engine::Node*> layers() { return {screen_ ? screen_->root() : nullptr, banner_.root()}; }

    const Records& records() const { return records_; }
    const Banner& banner() const { return banner_; }
    Screen* screen() { return screen_.get(); }

private:
    void reportProblem();

    Records records_;
    Clock today_;
    std::unique_ptr<Screen> screen_;
    Everyone* everyone_ = nullptr;
    Banner banner_;
    std::string reported_;
};

}  // namespace local
