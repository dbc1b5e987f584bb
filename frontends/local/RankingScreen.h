// The leaderboards: the "Price" and "Total" boards as two tabs. Alone (no online
// service), each shows the player's ten best scores and the day of each. With the
// online service there are two more pairs of tabs: みんな (everyone's board, this
// week or of all time, the player's own row marked, "オフライン" when the server
// cannot be reached) and じぶん (the player's own ten best, always there), and a
// 引き継ぎ button that opens the transfer. The close button or a tap anywhere else
// brings the game back.
#pragma once

#include <memory>

#include "Everyone.h"
#include "Records.h"
#include "Screen.h"

namespace local {

class RankingScreen : public Screen {
public:
    // `everyone` null: the local boards alone.
    RankingScreen(const Records& records, Everyone* everyone = nullptr);
    bool tap(engine::Vec2 point) override;
    void tick() override;
    std::unique_ptr<Screen> takeNext() override { return std::move(next_); }

    size_t shownBoard() const { return board_; }
    bool showingEveryone() const { return everyone_ && mine_ == false; }
    bool showingWeek() const { return week_; }

private:
    void show();
    void showMine(float top, size_t rows);
    void showEveryone(float top, size_t rows);

    const Records& records_;
    Everyone* everyone_;
    engine::Node* rows_ = nullptr;
    engine::Node* tabs_[2] = {nullptr, nullptr};
    engine::Node* whose_[2] = {nullptr, nullptr};  // みんな, じぶん
    engine::Node* spans_[2] = {nullptr, nullptr};  // 今週, ぜんぶ
    // Their words, beside them rather than on them: a plate's colour would tint its children.
    engine::Node* whoseText_[2] = {nullptr, nullptr};
    engine::Node* spanText_[2] = {nullptr, nullptr};
    engine::Node* transfer_ = nullptr;
    size_t board_ = 0;
    bool mine_ = false;
    bool week_ = true;
    uint64_t shownVersion_ = 0;
    std::unique_ptr<Screen> next_;
};

}  // namespace local
