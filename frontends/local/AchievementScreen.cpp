/*
 * Builds the whole list once in the constructor, one row for each catalogue entry in catalogue
 * order. The records supply only the date of each unlock, and its presence decides the row's
 * colours, state text and date line. Nothing refers to the records afterwards, so a later unlock
 * needs a new screen.
 */
#include "AchievementScreen.h"

#include "Catalogue.h"

namespace local {

namespace {
constexpr float kRowTop = 790, kRowStep = 108;
const engine::Color3B kLocked(140, 136, 150);
}  // namespace

AchievementScreen::AchievementScreen(const Records& records) {
    sprite(root(), "Local/AchievementWindow.png", {320, 500});
    sprite(root(), "Menu/CloseButton.png", {320, 128});
    const auto& list = achievements();
    for (size_t i = 0; i < list.size(); ++i) {
        // Rows go downwards from 790: the second is at 682 and the sixth at 250.
        const float y = kRowTop - kRowStep * float(i);
        const auto date = records.unlockedOn(list[i].id);
        auto row = engine::Node::create();
        root()->addChild(row.get());
        if (auto* icon = sprite(row.get(), "Menu/AchievementIcon.png", {88, y})) {
            icon->setScale(0.8f);
            if (!date) icon->setColor(kLocked);
        }
        auto* name = label(row.get(), list[i].name, {140, y + 20}, {0, 0.5f});
        label(row.get(), list[i].condition, {140, y - 20}, {0, 0.5f}, 0.62f);
        auto* state = label(row.get(), date ? "達成" : "未達成", {572, y + 20}, {1, 0.5f}, 0.8f);
        if (date) label(row.get(), *date, {572, y - 20}, {1, 0.5f}, 0.62f);
        if (!date) {
            if (name) name->setColor(kLocked);
            if (state) state->setColor(kLocked);
        }
    }
}

}  // namespace local
