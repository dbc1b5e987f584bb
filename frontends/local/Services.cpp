/*
 * Joins the player's records, the open screen and the banner. Posts and unlocks go into the
 * records, and reportProblem() then turns what came of them into banners, so it follows each
 * change. Opening a view replaces the current screen, which from then on gets the taps and ticks
 * until a tap ends it or hands over to another.
 */
#include "Services.h"

#include <ctime>

#include "AchievementScreen.h"
#include "Catalogue.h"
#include "RankingScreen.h"
#include "game/app/ShownScene.h"

namespace local {

std::string Services::localDate() {
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y/%m/%d", &day);
    return buf;
}

Services::Services(std::string dataDir, Clock today, engine::storage::FileOps* ops)
    : records_(std::move(dataDir), ops), today_(std::move(today)) {
    // Opening the records can itself leave a trouble to tell, before anything is posted.
    reportProblem();
}

Services::~Services() = default;

// Each new trouble once, in the player's words; then each unlock whose record
// is now on disk (never one that was not kept).
void Services::reportProblem() {
    using Trouble = Records::Trouble;
    const std::string& problem = records_.problem();
    if (problem.empty()) reported_.clear();  // all well again: the next trouble is news
    // Problems are compared by text: the same one after three posts in a row gives one banner, but
    // if a post in between clears it, its return gives a second.
    if (!problem.empty() && problem != reported_) {
        reported_ = problem;
        switch (records_.trouble()) {
            case Trouble::None: break;
            case Trouble::NotSaved: banner_.push("お知らせ", "記録を保存できませんでした"); break;
            case Trouble::RestoredFromBackup: banner_.push("お知らせ", "記録をバックアップから復元しました"); break;
            case Trouble::SomeUnread: banner_.push("お知らせ", "読めなかった記録をとばしました"); break;
            case Trouble::Unreadable: banner_.push("お知らせ", "記録を読めませんでした"); break;
        }
    }
    for (const std::string& id : records_.takeNewlyKept())
        if (const AchievementInfo* info = findAchievement(id)) banner_.push("実績解除!", info->name);
}

void Services::postHighScore(int32_t score, const std::string& board) {
    records_.post(board, score, today_());
    reportProblem();
}

void Services::unlockAchievement(const std::string& id) {
    if (!findAchievement(id)) return;  // not one of the game's: nothing to show it with
    records_.unlock(id, today_());
    reportProblem();
}

// The order matters: the cloud's unlocks go in first, then the list of newly kept ones is emptied,
// and only then does reportProblem() run, which would otherwise announce each of them. Ids not in
// the catalogue are passed over.
void Services::setEveryone(Everyone* everyone) {
    everyone_ = everyone;
    if (!everyone_) return;
    for (const auto& [id, date] : everyone_->takeCloudAchievements())
        if (findAchievement(id)) records_.unlock(id, date);
    records_.takeNewlyKept();  // already the player's: no banner
    reportProblem();
}

void Services::openRanking() { screen_ = std::make_unique<RankingScreen>(records_, everyone_); }
void Services::openAchievementView() { screen_ = std::make_unique<AchievementScreen>(records_); }

void Services::tap(engine::Vec2 point) {
    if (!screen_) return;
    // A tap that returns false closes the screen without asking for a successor. The successor is
    // moved out into a local first, so replacing the old screen cannot destroy it.
    if (!screen_->tap(point)) screen_.reset();
    else if (auto next = screen_->takeNext()) screen_ = std::move(next);
}

void Services::tick() {
    if (screen_) screen_->tick();
    // The banner moves on even when no screen is open.
    banner_.tick(::playOnScreen());
}

}  // namespace local
