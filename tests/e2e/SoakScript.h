// Random sessions for the soak: many plays (mostly endless ones ended early by
// the return button, some whole normal plays), their results with the video
// offer taken, declined or never made, and roulette turns, with random touches
// everywhere they cannot change the way through the game: on the peach, with
// several fingers, slides, cancels, touches during the scene fades and trips to
// the background and back.
#pragma once

#include <random>
#include <string>

namespace soak {

class ScriptMaker {
public:
    // `helpsSeen`: a profile that has shown every help picture (and saved it).
    ScriptMaker(unsigned seed, bool helpsSeen) : rng_(seed) {
        for (bool& b : shown_) b = helpsSeen;
    }

    // Logo to the main menu.
    void start() {
        line("until MainMenuScene");
        wait(30);
    }

    // One play from the main menu back to it.
    void play(bool endless) {
        press(endless ? "NODE_MENU/1" : "NODE_MENU/0");
        duringFade();
        help(endless ? 1 : 0);
        line("until GameScene");
        wait(190);  // the ready sequence
        if (endless) {
            playInput(between(10, 240));
            releaseAll();
            line("tap 576 96");  // the return button
        } else {
            playInput(1201);
            releaseAll();
        }
        duringFade();
        help(2);
        line("until ResultScene");
        result();
    }

    // A visit to the roulette with one to three turns (a turn the money does not
    // cover does nothing), back to the main menu.
    void roulette() {
        press("NODE_MENU/2");
        duringFade();
        help(3);
        line("until MatingScene");
        wait(30);
        for (int turns = between(1, 3); turns > 0; --turns) {
            if (chance(3)) line("tap 268.8 105.6");  // the stake sign: the next stake
            wait(5);
            press("LEVEL_BTN/" + std::to_string(between(0, 2)));
            wait(120);
            line("tap 320 105.6");  // stop
            wait(150);
            // Closes the result window; off the level buttons, which are back
            // under this spot when the turn never started.
            line("tap 100 800");
            wait(90);
        }
        press("LEVEL_BTN/3");  // back
        duringFade();
        line("until MainMenuScene");
        wait(60);
    }

    const std::string& text() const { return s_; }

private:
    void line(const std::string& l) { s_ += l + "\n"; }
    void wait(int frames) { line("wait " + std::to_string(frames)); }
    void press(const std::string& path) { line("press " + path); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int oneIn) { return between(1, oneIn) == 1; }
    std::string at(int x0, int x1, int y0, int y1) {
        return std::to_string(between(x0, x1)) + " " + std::to_string(between(y0, y1));
    }

    // The first way to each screen shows its help picture once; a tap closes it.
    void help(int flag) {
        if (shown_[flag]) return;
        shown_[flag] = true;
        line("until HelpScene");
        wait(10);
        line("tap 320 480");
    }

    // Touches while the scene fades out: nobody may get them. They stay short of
    // the fade's end so that none lands on the next screen's buttons.
    void duringFade() {
        if (chance(8)) lifecycle();
        for (int i = between(0, 4); i > 0; --i) {
            const int id = between(0, 3);
            line("down " + std::to_string(id) + " " + at(0, 639, 0, 959));
            if (chance(2)) line("move " + std::to_string(id) + " " + at(0, 639, 0, 959));
            line((chance(4) ? "cancel " : "up ") + std::to_string(id) + " " + at(0, 639, 0, 959));
            wait(1);
        }
    }

    // Random touches for `frames` frames, kept off the return button's corner.
    void playInput(int frames) {
        int left = frames;
        while (left > 0) {
            int step = 1;
            switch (between(0, 9)) {
                case 0:
                case 1:
                case 2:
                case 3:  // a tap on the peach
                    line("tap " + at(200, 440, 160, 460));
                    break;
                case 4:
                case 5: {  // a slide on the peach
                    const int id = between(0, 1);
                    line("down " + std::to_string(id) + " " + at(200, 440, 160, 460));
                    for (int m = between(1, 8); m > 0; --m) {
                        line("move " + std::to_string(id) + " " + at(150, 470, 150, 600));
                        wait(1);
                        ++step;
                    }
                    line("up " + std::to_string(id) + " " + at(150, 470, 150, 600));
                    break;
                }
                case 6: {  // several fingers, released in any order, some cancelled
                    const int n = between(2, 5);
                    for (int id = 0; id < n; ++id) line("down " + std::to_string(id) + " " + at(0, 460, 220, 959));
                    wait(1);
                    for (int id = n - 1; id >= 0; --id) {
                        if (chance(2)) line("move " + std::to_string(id) + " " + at(0, 460, 220, 959));
                        line((chance(5) ? "cancel " : "up ") + std::to_string(id) + " " + at(0, 460, 220, 959));
                    }
                    break;
                }
                case 7:  // a tap anywhere but the return button's corner
                    line("tap " + at(0, 460, 0, 959));
                    break;
                case 8:
                    if (chance(6)) lifecycle();
                    break;
                default: step = between(1, 20); break;
            }
            wait(step);
            left -= step + 1;
        }
    }

    // To the background and back (the frame loop stops in between).
    void lifecycle() {
        line("background");
        wait(between(1, 30));
        line("foreground");
    }

    // A finger left down when the play ends is lifted now.
    void releaseAll() {
        for (int id = 0; id < 2; ++id) line("cancel " + std::to_string(id) + " 320 300");
    }

    // The result from its count-up to the main menu: the first tap skips to the
    // offer (when there is one), answered either way, then back.
    void result() {
        wait(130);
        line("tap 320 480");
        wait(40);
        if (chance(8)) lifecycle();                       // while the offer is up (or the buttons come in)
        line(chance(2) ? "tap 200 288" : "tap 440 288");  // yes or no, if asked
        wait(40);
        line("tap 544 96");  // back
        duringFade();
        line("until MainMenuScene");
        wait(between(1, 60));
    }

    std::mt19937 rng_;
    std::string s_;
    bool shown_[4] = {false, false, false, false};
};

}  // namespace soak
