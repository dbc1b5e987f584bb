/*
 * Draws the boards as labels and sprites and turns taps into a change of what is shown. Three
 * fields, board_, mine_ and week_, hold the choice; tap() sets one and calls show(), which
 * recolours the tabs and builds the rows again from nothing, through showMine() or showEveryone().
 * Answers from the service take the same path: tick() compares its version with the one last drawn
 * and calls show() when they differ. Without the service, the fields for the extra tabs stay null
 * and the player's own scores are drawn.
 */
#include "RankingScreen.h"

#include "Catalogue.h"
#include "TransferScreen.h"

namespace local {

namespace {
constexpr float kRowStep = 50, kEveryoneStep = 45, kMineStep = 44;
const char* const kTabImages[2] = {"Local/TabPrice.png", "Local/TabTotal.png"};
const engine::Color3B kDimTab(150, 150, 160);  // the board not shown
// The small tabs are a pale pill, tinted.
const engine::Color3B kPicked(236, 112, 146), kUnpicked(248, 232, 238);
const engine::Color3B kPickedText(255, 255, 255), kUnpickedText(160, 120, 132);
const engine::Color3B kMineRow(255, 232, 150);
const engine::Color3B kWarning(200, 70, 90);
// Everyone's rows, and the player's own ten best; one fewer when a line about the
// player's standing takes the bottom.
constexpr size_t kEveryoneRows = 9, kMineRows = 10;

// "1,234,567円"
std::string yen(int64_t v) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // 1234567 takes one at i = 1 (six left) and at i = 4 (three left). The test on i keeps 123456
    // from starting with one.
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (v < 0 ? "-" : "") + out + "円";
}

}  // namespace

RankingScreen::RankingScreen(const Records& records, Everyone* everyone) : records_(records), everyone_(everyone) {
    sprite(root(), "Local/RankingWindow.png", {320, 500});
    for (size_t i = 0; i < 2; ++i) tabs_[i] = sprite(root(), kTabImages[i], {200.0f + 240.0f * float(i), 820});
    sprite(root(), "Menu/CloseButton.png", {320, 128});
    if (everyone_) {
        const char* whose[2] = {"みんな", "じぶん"};
        const char* spans[2] = {"今週", "ぜんぶ"};
        for (size_t i = 0; i < 2; ++i) {
            const engine::Vec2 w(136.0f + 116.0f * float(i), 760), sp(388.0f + 116.0f * float(i), 760);
            whose_[i] = sprite(root(), "Local/Pill.png", w);
            spans_[i] = sprite(root(), "Local/Pill.png", sp);
            whoseText_[i] = label(root(), whose[i], w, {0.5f, 0.5f}, 0.85f);
            spanText_[i] = label(root(), spans[i], sp, {0.5f, 0.5f}, 0.85f);
        }
        transfer_ = sprite(root(), "Local/TabTransfer.png", {452, 204});
    }
    // The rows have a node of their own, so show() can clear them without touching the tabs; rows_
    // is a bare pointer, kept valid by the root that holds the node.
    auto rows = engine::Node::create();
    root()->addChild(rows.get());
    rows_ = rows.get();
    show();
}

void RankingScreen::show() {
    for (size_t i = 0; i < 2; ++i)
        if (tabs_[i]) tabs_[i]->setColor(i == board_ ? engine::Color3B::white() : kDimTab);
    auto pick = [](engine::Node* tab, engine::Node* text, bool picked, bool shown = true) {
        for (engine::Node* n : {tab, text}) {
            if (!n) continue;
            n->setVisible(shown);
            n->setColor(n == tab ? (picked ? kPicked : kUnpicked) : (picked ? kPickedText : kUnpickedText));
        }
    };
    for (size_t i = 0; i < 2; ++i) {
        pick(whose_[i], whoseText_[i], mine_ == (i == 1));
        // The spans are hidden beside the player's own scores, which showMine() does not divide by
        // week; tap() ignores them then too.
        pick(spans_[i], spanText_[i], week_ == (i == 0), !mine_);
    }
    rows_->removeAllChildren();
    const BoardInfo& info = boards()[board_];
    if (!everyone_) {
        label(rows_, info.caption, {320, 752}, {0.5f, 0.5f});
        return showMine(690, kMineRows);
    }
    label(rows_, info.caption, {320, 708}, {0.5f, 0.5f}, 0.9f);
    const std::string name = everyone_->playerName();
    if (!name.empty()) label(rows_, "あなた: " + name, {70, 204}, {0, 0.5f}, 0.66f);
    const std::string standing = everyone_->standing();
    if (auto* l = standing.empty() ? nullptr : label(rows_, standing, {320, 254}, {0.5f, 0.5f}, 0.66f))
        l->setColor(kWarning);
    // Ten own rows from 656 at a step of 44 end at 260, too near the standing line at 254; nine
    // end at 304.
    const size_t lessRows = standing.empty() ? 0 : 1;
    if (mine_) showMine(656, kMineRows - lessRows);
    else showEveryone(656, kEveryoneRows - lessRows);
    // Read after the drawing, so a version that moved while board() was called counts as drawn and
    // tick() does not draw it again.
    shownVersion_ = everyone_->version();
}

void RankingScreen::showMine(float top, size_t rows) {
    const auto& scores = records_.board(boards()[board_].key);
    if (scores.empty()) label(rows_, "まだ記録がありません", {320, top - 2 * kRowStep}, {0.5f, 0.5f}, 0.9f);
    const float step = everyone_ ? kMineStep : kRowStep;
    for (size_t i = 0; i < scores.size() && i < rows; ++i) {
        const float y = top - step * float(i);
        label(rows_, std::to_string(i + 1) + "位", {80, y}, {0, 0.5f}, 0.9f);
        label(rows_, std::to_string(scores[i].value) + "円", {410, y}, {1, 0.5f});
        label(rows_, scores[i].date, {560, y}, {1, 0.5f}, 0.7f);
    }
}

void RankingScreen::showEveryone(float top, size_t rows) {
    const EveryoneBoard& b = everyone_->board(board_, week_);
    if (b.state == EveryoneBoard::State::Loading) {
        label(rows_, "読み込み中…", {320, top - 3 * kEveryoneStep}, {0.5f, 0.5f}, 0.9f);
        return;
    }
    if (b.state == EveryoneBoard::State::Offline) {
        label(rows_, "オフライン", {320, top - 2.5f * kEveryoneStep}, {0.5f, 0.5f}, 1.4f);
        label(rows_, "サーバーにつながりません", {320, top - 4 * kEveryoneStep}, {0.5f, 0.5f}, 0.8f);
        label(rows_, "じぶんの記録はいつでも見られます", {320, top - 5 * kEveryoneStep}, {0.5f, 0.5f}, 0.7f);
        return;
    }
    label(rows_, std::to_string(b.players) + "人", {566, 708}, {1, 0.5f}, 0.66f);
    if (b.top.empty()) {
        label(rows_, "まだ記録がありません", {320, top - 2 * kEveryoneStep}, {0.5f, 0.5f}, 0.9f);
        return;
    }
    // The first ranks, or, when the player is below them, fewer, a gap and the player among its neighbours.
    std::vector<const EveryoneRow*> lines;
    bool mineInTop = false;
    // Looks only at the rows that fit: a player further down b.top would not be seen, so it counts
    // as below.
    for (size_t i = 0; i < b.top.size() && i < rows; ++i) mineInTop = mineInTop || b.top[i].mine;
    size_t aroundFrom = 0, aroundTo = 0;
    // The player's row with one neighbour on each side, cut at the ends of the list: of five,
    // index 2 gives 1 to 4 (end excluded), index 0 gives 0 to 2.
    for (size_t i = 0; i < b.around.size(); ++i)
        if (b.around[i].mine) aroundFrom = i > 0 ? i - 1 : 0, aroundTo = std::min(b.around.size(), i + 2);
    const bool gap = !mineInTop && aroundTo > aroundFrom;
    // With nine rows and three neighbours, 9 - 1 - 3 leaves five first ranks, then the gap and the
    // three. show() passes at least eight rows and the window holds at most three, so this cannot
    // go below zero.
    const size_t firstRanks = gap ? rows - 1 - (aroundTo - aroundFrom) : rows;
    for (size_t i = 0; i < b.top.size() && i < firstRanks; ++i) lines.push_back(&b.top[i]);
    if (gap) {
        lines.push_back(nullptr);
        for (size_t i = aroundFrom; i < aroundTo; ++i) lines.push_back(&b.around[i]);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const float y = top - kEveryoneStep * float(i);
        const EveryoneRow* row = lines[i];
        if (!row) {
            label(rows_, "…", {320, y + 6}, {0.5f, 0.5f}, 0.9f);
            continue;
        }
        // The plate comes before the labels so that they are drawn over it.
        if (row->mine) plate(rows_, {520, 40}, kMineRow, {320, y});
        label(rows_, std::to_string(row->rank) + "位", {70, y}, {0, 0.5f}, 0.8f);
        label(rows_, row->name, {150, y}, {0, 0.5f}, 0.72f);
        label(rows_, yen(row->score), {572, y}, {1, 0.5f}, 0.8f);
    }
}

void RankingScreen::tick() {
    if (everyone_ && everyone_->version() != shownVersion_) show();
}

bool RankingScreen::tap(engine::Vec2 point) {
    for (size_t i = 0; i < 2; ++i) {
        if (hits(tabs_[i], point)) {
            board_ = i;
            show();
            return true;
        }
        if (hits(whose_[i], point)) {
            mine_ = i == 1;
            show();
            return true;
        }
        if (!mine_ && hits(spans_[i], point)) {
            week_ = i == 0;
            show();
            return true;
        }
    }
    if (hits(transfer_, point)) {
        // Asked for before the screen opens, once per tap; the new screen waits in next_ until
        // takeNext() moves it out.
        everyone_->requestTransfer();
        next_ = std::make_unique<TransferScreen>(*everyone_);
        return true;
    }
    // Anywhere else, the close button included, brings the game back.
    return false;
}

}  // namespace local
