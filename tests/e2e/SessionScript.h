// The scripts of the end-to-end tests: a whole first session of a new player,
// written the way a tester would drive the game by hand.
#pragma once

#include <string>

namespace e2e {

namespace detail {

inline void add(std::string& s, const std::string& line) { s += line + "\n"; }

// 150 taps on the peach, three apart, with a slide every 25th.
inline void tapAndSlide(std::string& s) {
    for (int i = 0; i < 150; ++i) {
        detail::add(s, "tap 330 300");
        detail::add(s, "wait 3");
        if (i % 25 == 24) {
            for (const char* l : {"down 0 320 300", "move 0 360 300", "move 0 400 300", "move 0 330 300",
                                  "move 0 280 300", "up 0 280 300", "wait 10"})
                detail::add(s, l);
        }
    }
}

}  // namespace detail

// Logo to menu; a normal play with taps and slides; the first result with the
// video offer accepted; back to the menu; a second play left alone (price 0, so
// no offer); the roulette with one easy turn at the 100 stake; back to the menu.
inline std::string firstSession() {
    std::string s;
    detail::add(s, "until MainMenuScene");
    detail::add(s, "press NODE_MENU/0");  // Start
    detail::add(s, "until HelpScene");    // the play's first-time help
    detail::add(s, "tap 320 480");
    detail::add(s, "until GameScene");
    detail::add(s, "wait 190");  // the ready sequence
    detail::tapAndSlide(s);
    detail::add(s, "until HelpScene");  // the result's first-time help
    detail::add(s, "tap 320 480");
    detail::add(s, "until ResultScene");
    detail::add(s, "wait 130");
    detail::add(s, "tap 320 480");  // first accepted tap: the offer
    detail::add(s, "wait 40");
    detail::add(s, "press NODE_AD_MENU/0");  // Yes
    detail::add(s, "wait 40");
    detail::add(s, "tap 544 96");  // the back button of the finish buttons
    detail::add(s, "until MainMenuScene");
    detail::add(s, "wait 120");
    detail::add(s, "press NODE_MENU/0");  // a second play, left alone
    detail::add(s, "until GameScene");
    detail::add(s, "until ResultScene");
    detail::add(s, "wait 130");
    detail::add(s, "tap 320 480");  // price 0: straight to the finish buttons
    detail::add(s, "wait 40");
    detail::add(s, "tap 544 96");  // back
    detail::add(s, "until MainMenuScene");
    detail::add(s, "wait 120");
    detail::add(s, "press NODE_MENU/2");  // the roulette
    detail::add(s, "until HelpScene");
    detail::add(s, "tap 320 480");
    detail::add(s, "until MatingScene");
    detail::add(s, "wait 30");
    detail::add(s, "press LEVEL_BTN/0");  // easy, at the 100 stake
    detail::add(s, "wait 120");
    detail::add(s, "down 0 320 105.6");  // on the stop button
    detail::add(s, "up 0 320 105.6");
    detail::add(s, "wait 150");
    detail::add(s, "tap 320 480");  // closes the result window
    detail::add(s, "wait 90");
    detail::add(s, "press LEVEL_BTN/3");  // back
    detail::add(s, "until MainMenuScene");
    detail::add(s, "wait 60");
    return s;
}

// A later start on the same data: just up to the main menu.
inline std::string restart() { return "until MainMenuScene\nwait 10\n"; }

}  // namespace e2e
