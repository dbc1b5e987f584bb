// Key codes the front ends report. Only what a phone game meets, plus a few
// desktop keys the desktop front end maps.
#pragma once

namespace engine::input {

enum class KeyCode {
    KEY_NONE,
    KEY_BACK,  // the hardware back key (Escape on the desktop)
    KEY_MENU,
    KEY_ESCAPE,
    KEY_ENTER,
    KEY_SPACE,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
};

}  // namespace engine::input
