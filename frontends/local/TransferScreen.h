// The transfer (引き継ぎ): a one-time code for carrying the peach to another device,
// shown as text and as a QR code that opens the game's address with the code, with
// the day and hour it runs out. Drawn from the service's answer: the QR code's
// modules come from the server (made there with libqrencode) and are drawn here as
// squares. Any tap brings the game back.
#pragma once

#include "Everyone.h"
#include "Screen.h"

namespace local {

class TransferScreen : public Screen {
public:
    explicit TransferScreen(Everyone& everyone);
    bool tap(engine::Vec2) override { return false; }
    void tick() override;

    // The QR code's modules as drawn: the square of one module in design points, and
    // the rectangles of dark modules (runs along a row), for tests.
    float moduleSize() const { return module_; }

private:
    void show();
    void drawCode(const std::vector<std::string>& rows, engine::Vec2 centre, float side);

    Everyone& everyone_;
    engine::Node* content_ = nullptr;
    uint64_t shownVersion_ = 0;
    float module_ = 0;
};

}  // namespace local
