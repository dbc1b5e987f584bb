/*
 * Builds a sprite from a kind number: the kind selects a table row, a random variant fills in the
 * frame name, and create() returns null when init() fails.
 */
#include "game/scenes/play/Moji.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct KindInfo {
    const char* format;
    int variants;
};

// By kind: the frame name pattern and how many variants the sheet has.
constexpr KindInfo kKinds[] = {
    {"Moji_%02d.png", 11},        {"Moji_C_%02d.png", 11},      {"Moji_Slide_%02d.png", 4},
    {"Moji_Slide_C_%02d.png", 4}, {"Moji_SlideOn_%02d.png", 4}, {"Moji_SlideOn_C_%02d.png", 4},
};

}  // namespace

engine::RefPtr<Moji> Moji::create(int kind) {
    auto moji = engine::make<Moji>();
    return moji->init(kind) ? moji : nullptr;
}

bool Moji::init(int kind) {
    // Checked before the kind indexes kKinds, whose rows must stay in enum order.
    if (kind < MOJI_TAP || kind > MOJI_SLIDE_ON_C) return false;
    const KindInfo& info = kKinds[kind];
    char name[40];
    // Variants count from 00: kind 2 gives Moji_Slide_00.png to Moji_Slide_03.png.
    std::snprintf(name, sizeof name, info.format, std::rand() % info.variants);
    return initWithSpriteFrameName(name);
}
