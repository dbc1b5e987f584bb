/*
 * Shows one board at a time under two tabs. The constructor builds the fixed parts once, and the
 * rows live under a node of their own, so switching boards replaces only them. The screen keeps a
 * reference to the records, which must outlive it.
 */
#include "RankingScreen.h"

#include "Catalogue.h"

namespace local {

namespace {
constexpr float kRowTop = 690, kRowStep = 50;
const char* const kTabImages[2] = {"Local/TabPrice.png", "Local/TabTotal.png"};
const engine::Color3B kDimTab(150, 150, 160);  // the board not shown
}  // namespace

RankingScreen::RankingScreen(const Records& records) : records_(records) {
    sprite(root(), "Local/RankingWindow.png", {320, 500});
    for (size_t i = 0; i < 2; ++i) tabs_[i] = sprite(root(), kTabImages[i], {200.0f + 240.0f * float(i), 820});
    sprite(root(), "Menu/CloseButton.png", {320, 128});
    auto rows = engine::Node::create();
    root()->addChild(rows.get());
    // A plain pointer is enough because the root keeps the node alive as its child.
    rows_ = rows.get();
    // Must come last, since it uses both the tabs and the rows node.
    show(0);
}

void RankingScreen::show(size_t board) {
    shown_ = board;
    for (size_t i = 0; i < 2; ++i)
        if (tabs_[i]) tabs_[i]->setColor(i == board ? engine::Color3B::white() : kDimTab);
    // Without this the new board's rows would be drawn over the old ones.
    rows_->removeAllChildren();
    const BoardInfo& info = boards()[board];
    label(rows_, info.caption, {320, 752}, {0.5f, 0.5f});
    const auto& scores = records_.board(info.key);
    if (scores.empty()) label(rows_, "まだ記録がありません", {320, kRowTop - 2 * kRowStep}, {0.5f, 0.5f}, 0.9f);
    for (size_t i = 0; i < scores.size(); ++i) {
        // The first row is at 690 and the tenth at 240.
        const float y = kRowTop - kRowStep * float(i);
        label(rows_, std::to_string(i + 1) + "位", {80, y}, {0, 0.5f}, 0.9f);
        label(rows_, std::to_string(scores[i].value) + "円", {410, y}, {1, 0.5f});
        label(rows_, scores[i].date, {560, y}, {1, 0.5f}, 0.7f);
    }
}

bool RankingScreen::tap(engine::Vec2 point) {
    // Tapping the tab already shown just rebuilds its rows and keeps the screen open.
    for (size_t i = 0; i < 2; ++i)
        if (hits(tabs_[i], point)) {
            show(i);
            return true;
        }
    // Anywhere else, the close button included, brings the game back.
    return false;
}

}  // namespace local
