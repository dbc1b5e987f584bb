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

Services::Services(std::string dataDir, Clock today) : records_(std::move(dataDir)), today_(std::move(today)) {
    reportProblem();
}

Services::~Services() = default;

void Services::reportProblem() {
    const std::string& problem = records_.problem();
    if (problem.empty() || problem == reported_) return;
    reported_ = problem;
    banner_.push("お知らせ",
                 problem.rfind("records not saved", 0) == 0 ? "記録を保存できませんでした" : "記録を読めませんでした");
}

void Services::postHighScore(int32_t score, const std::string& board) {
    records_.post(board, score, today_());
    reportProblem();
}

void Services::unlockAchievement(const std::string& id) {
    const AchievementInfo* info = findAchievement(id);
    if (!info) return;  // not one of the game's: nothing to show it with
    if (records_.unlock(id, today_())) banner_.push("実績解除!", info->name);
    reportProblem();
}

void Services::openRanking() { screen_ = std::make_unique<RankingScreen>(records_); }
void Services::openAchievementView() { screen_ = std::make_unique<AchievementScreen>(records_); }

void Services::tap(engine::Vec2 point) {
    if (screen_ && !screen_->tap(point)) screen_.reset();
}

void Services::tick() { banner_.tick(::playOnScreen()); }

}  // namespace local
