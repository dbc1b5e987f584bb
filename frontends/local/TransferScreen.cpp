/*
 * Draws the transfer as the service currently knows it. The window and close button are made once,
 * while everything that depends on the answer hangs under one content node that show() empties and
 * rebuilds. tick() compares the service's version with the one last drawn, so an answer arriving
 * late replaces the waiting text without a tap.
 */
#include "TransferScreen.h"

namespace local {

namespace {
const engine::Color3B kDark(40, 30, 40), kLight(255, 255, 255), kWarning(200, 70, 90);
constexpr int kQuietModules = 4;  // the white border a scanner needs around the code
constexpr float kCodeSide = 300;  // the code's box, quiet border included, in design points
}  // namespace

TransferScreen::TransferScreen(Everyone& everyone) : everyone_(everyone) {
    sprite(root(), "Local/TransferWindow.png", {320, 500});
    sprite(root(), "Menu/CloseButton.png", {320, 128});
    auto content = engine::Node::create();
    root()->addChild(content.get());
    // A plain pointer is enough, as the root keeps the node for the screen's life.
    content_ = content.get();
    show();
}

// The module size is rounded down, so the box may be smaller than asked: 25 rows with the border
// make 33 modules, 300 / 33 gives 9 points and a box of 297. The minimum of 2 can make it larger:
// 177 rows give 370. Every row must be at least as long as the number of rows, since that count
// also bounds the columns.
void TransferScreen::drawCode(const std::vector<std::string>& rows, engine::Vec2 centre, float side) {
    const int n = int(rows.size());
    // Whole design points a module, so every edge falls on a pixel.
    module_ = std::max(2.0f, std::floor(side / float(n + 2 * kQuietModules)));
    const float box = module_ * float(n + 2 * kQuietModules);
    plate(content_, {box, box}, kLight, centre);
    const float left = centre.x - module_ * float(n) / 2, top = centre.y + module_ * float(n) / 2;
    for (int r = 0; r < n; ++r) {
        const std::string& row = rows[size_t(r)];
        // Neighbouring dark modules become one plate, which keeps the node count down: "1101"
        // gives a plate two modules wide at column 0 and one at column 3.
        for (int c = 0; c < n;) {
            if (row[size_t(c)] != '1') {
                ++c;
                continue;
            }
            int end = c;
            while (end < n && row[size_t(end)] == '1') ++end;
            const float w = module_ * float(end - c);
            // Plates are placed by their centre, hence the half width and half module. Rows go
            // down from the top while y grows upwards, so the row offset is subtracted.
            plate(content_, {w, module_}, kDark,
                  {left + module_ * float(c) + w / 2, top - module_ * (float(r) + 0.5f)});
            c = end;
        }
    }
}

void TransferScreen::show() {
    content_->removeAllChildren();
    const TransferView& t = everyone_.transfer();
    // Noted on every path, before the early returns; otherwise tick() would rebuild the content
    // each frame.
    shownVersion_ = everyone_.version();
    switch (t.state) {
        case TransferView::State::None:
        case TransferView::State::Loading:
            label(content_, "コードを発行しています…", {320, 520}, {0.5f, 0.5f}, 0.9f);
            return;
        case TransferView::State::Offline:
            label(content_, "オフライン", {320, 560}, {0.5f, 0.5f}, 1.4f);
            label(content_, "サーバーにつながりません", {320, 480}, {0.5f, 0.5f}, 0.8f);
            return;
        case TransferView::State::Refused:
            if (auto* l = label(content_, t.why, {320, 520}, {0.5f, 0.5f}, 0.8f)) l->setColor(kWarning);
            return;
        case TransferView::State::Shown: break;
    }
    label(content_, "引き継ぎコード", {320, 770}, {0.5f, 0.5f}, 0.9f);
    label(content_, t.code, {320, 715}, {0.5f, 0.5f}, 1.5f);
    // The expiry and the QR code are each left out when empty; the code as text still serves.
    if (!t.expires.empty()) label(content_, "有効期限 " + t.expires + " まで", {320, 662}, {0.5f, 0.5f}, 0.7f);
    if (!t.qr.empty()) drawCode(t.qr, {320, 450}, kCodeSide);
    label(content_, "新しい端末でQRコードを読み取るか", {320, 262}, {0.5f, 0.5f}, 0.7f);
    label(content_, "コードを入力してください", {320, 232}, {0.5f, 0.5f}, 0.7f);
    if (auto* l =
            label(content_, "引き継ぐと、この端末のデータは読み取り専用になります", {320, 196}, {0.5f, 0.5f}, 0.6f))
        l->setColor(kWarning);
}

void TransferScreen::tick() {
    if (everyone_.version() != shownVersion_) show();
}

}  // namespace local
