// Every value of the profile at the largest and at the smallest an int can hold
// (what a file edited by hand, or a script's `store int`, can give the game), then
// the whole game: the menu's count-up, plays with taps and slides, results with
// the video bonus, roulette turns and the options. Nothing may wrap: the
// sanitizer build (-DFUWARIKA_SANITIZE=ON) traps on any signed overflow or
// out-of-range conversion, and every build checks the run ends cleanly.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "Runner.h"
#include "SoakScript.h"
#include "support/Paths.h"

namespace {

const char* const kIntKeys[] = {"LEVEL", "EXP",       "MONEY", "MAX_REWARD", "TOTAL_MONEY",
                                "SUGAR", "FRAGRANCE", "COLOR", "SIZE"};
const char* const kOptionKeys[] = {"OPT_BGM", "OPT_SE", "OPT_ONOMATOPE"};

std::string sessionFrom(int32_t ints, bool options) {
    std::string script;
    for (const char* key : kIntKeys) script += "store int " + std::string(key) + " " + std::to_string(ints) + "\n";
    for (const char* key : kOptionKeys) script += "store bool " + std::string(key) + (options ? " true\n" : " false\n");
    // The help pictures seen, so that the random touches meet no picture to close.
    for (int i = 0; i < 4; ++i) script += "store bool HELP_" + std::to_string(i) + " true\n";
    soak::ScriptMaker maker(7, true);
    maker.start();
    for (int i = 1; i <= 6; ++i) {
        maker.play(i % 3 != 1);  // a normal play, then endless ones
        if (i % 2 == 0) maker.roulette();
    }
    // The options window, a switch turned and turned back, closed (it saves).
    script += maker.text() + "press NODE_MENU/4\nwait 30\npress NODE_OPTION/NODE_OPTION_MAIN/0\nwait 5\n" +
              "press NODE_OPTION/NODE_OPTION_MAIN/0\nwait 5\npress NODE_OPTION/NODE_OPTION_MAIN/4\nwait 60\n";
    return script;
}

TEST(StoredExtremes, TheWholeGameRunsOnTheLargestAndSmallestStoredValues) {
    const struct {
        const char* name;
        int32_t ints;
        bool options;
    } cases[] = {{"largest", INT32_MAX, true}, {"smallest", INT32_MIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::RunnerOptions o;
        o.resources = testsupport::resourcesDir();
        o.dataDir = testsupport::makeTempDir("stored-extremes");
        o.seed = 3;
        o.draw = false;
        o.host["canUnityAdsShow"] = true;
        o.script = sessionFrom(c.ints, c.options);
        headless::Runner runner(o);
        const headless::RunResult r = runner.run();
        if (r.exitCode != 0) std::ofstream(o.dataDir + "/script.txt") << o.script;
        EXPECT_EQ(r.exitCode, 0) << r.error << " (script in " << o.dataDir << "/script.txt)";
        EXPECT_GT(r.frames, 6000);
        std::printf("stored extremes %s: %ld frames\n", c.name, r.frames);
    }
}

}  // namespace
