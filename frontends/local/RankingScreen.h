// The leaderboards: the "Price" and "Total" boards as two tabs, each with the
// player's ten best scores and the day of each. A tab shows its board; the close
// button or a tap anywhere else brings the game back.
#pragma once

#include "Records.h"
#include "Screen.h"

namespace local {

class RankingScreen : public Screen {
public:
    explicit RankingScreen(const Records& records);
    bool tap(engine::Vec2 point) override;
    size_t shownBoard() const { return shown_; }

private:
    void show(size_t board);

    const Records& records_;
    engine::Node* rows_ = nullptr;
    engine::Node* tabs_[2] = {nullptr, nullptr};
    size_t shown_ = 0;
};

}  // namespace local
