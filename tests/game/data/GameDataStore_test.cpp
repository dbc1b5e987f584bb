/*
 * Takes the player's profile through saving, restarting and loading against a real store in a
 * temporary folder. A restart is played by ending one Run and making another on the same folder,
 * so only what reached the disk carries over. The profile itself lives in the global g_GameData,
 * which outlives a Run; tests therefore zero it or change it before loading, to tell loaded values
 * from leftovers. The last test covers the functions that convert between a store, a GameData and
 * a plain list of values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Context.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/data/ProfileValues.h"
#include "support/Paths.h"

namespace {

using engine::storage::KeyValueStore;
using Value = KeyValueStore::Value;

// Each test gets its own folder, so none reads another's profile. The global profile is copied
// before the test and put back after it, because the tests overwrite it freely.
class ProfileStore : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("profile");
        saved = g_GameData;
    }
    void TearDown() override { g_GameData = saved; }

    // A fresh context on the same directory: what the next start of the app sees.
    struct Run {
        explicit Run(const std::string& dir) { context.paths().writableDir = dir; }
        KeyValueStore& store() { return context.get<KeyValueStore>(); }
        engine::Context context;
    };

    std::string dir;
    GameData saved;
};

TEST_F(ProfileStore, FreshInstallReadsTheDefaults) {
    Run run(dir);
    // Zeroed first, so the money of 1000 and the qualities of 100 below can only come from the
    // load.
    g_GameData = GameData{};
    g_GameData.loadHighScore();
    EXPECT_EQ(g_GameData.level, 1);
    EXPECT_EQ(g_GameData.exp, 0);
    EXPECT_EQ(g_GameData.money, 1000);
    EXPECT_EQ(g_GameData.maxReward, 0);
    EXPECT_EQ(g_GameData.totalMoney, 0);
    for (int q : {g_GameData.sugar, g_GameData.fragrance, g_GameData.color, g_GameData.size}) EXPECT_EQ(q, 100);
    EXPECT_TRUE(g_GameData.optBgm);
    EXPECT_TRUE(g_GameData.optSe);
    EXPECT_TRUE(g_GameData.optOnomatope);
    for (bool h : g_GameData.helpShown) EXPECT_FALSE(h);
    EXPECT_TRUE(run.store().values().empty()) << "reading writes nothing";
}

TEST_F(ProfileStore, SaveWritesEveryKeyWithItsTypeAndTheNextRunReadsItBack) {
    // The numbers all differ, so two swapped keys would show: sugar to size are 101 to 104. The
    // flags are mixed for the same reason.
    GameData profile{};
    profile.level = 42;
    profile.exp = 17;
    profile.money = 999999999;
    profile.maxReward = 123456;
    profile.totalMoney = 7654321;
    profile.sugar = 101;
    profile.fragrance = 102;
    profile.color = 103;
    profile.size = 104;
    profile.optBgm = false;
    profile.optSe = true;
    profile.optOnomatope = false;
    profile.helpShown[0] = true;
    profile.helpShown[2] = true;
    {
        // The inner block ends this Run before the next one opens the same folder, so the values
        // below are read back from disk.
        Run run(dir);
        g_GameData = profile;
        g_GameData.saveHighScore();
    }
    Run next(dir);
    const std::map<std::string, Value> want = {
        {"LEVEL", int32_t(42)},
        {"EXP", int32_t(17)},
        {"MONEY", int32_t(999999999)},
        {"MAX_REWARD", int32_t(123456)},
        {"TOTAL_MONEY", int32_t(7654321)},
        {"OPT_BGM", false},
        {"OPT_SE", true},
        {"OPT_ONOMATOPE", false},
        {"SUGAR", int32_t(101)},
        {"FRAGRANCE", int32_t(102)},
        {"COLOR", int32_t(103)},
        {"SIZE", int32_t(104)},
        {"HELP_0", true},
        {"HELP_1", false},
        {"HELP_2", true},
        {"HELP_3", false},
    };
    // The whole map is compared, so an extra key or a value of the wrong type fails as well as a
    // wrong number.
    EXPECT_EQ(next.store().values(), want);

    g_GameData = GameData{};
    g_GameData.loadHighScore();
    // Comparing bytes also covers a field that has no line of its own in this test, such as one
    // added to GameData later.
    EXPECT_EQ(std::memcmp(&g_GameData, &profile, sizeof profile), 0);
}

TEST_F(ProfileStore, StoredValuesOutsideTheLimitsAreTakenAsTheyAre) {
    {
        Run run(dir);
        // Written straight to the store, past GameData's own methods. Loading must not clamp them:
        // level 0 and money -5 come back unchanged, while a key that was never written, such as
        // SUGAR, still gets its default. Flushing puts them on disk before the Run ends.
        run.store().setInteger("LEVEL", 0);
        run.store().setInteger("MONEY", -5);
        run.store().setBool("HELP_3", true);
        run.store().flush();
    }
    Run next(dir);
    g_GameData.loadHighScore();
    EXPECT_EQ(g_GameData.level, 0);
    EXPECT_EQ(g_GameData.money, -5);
    EXPECT_TRUE(g_GameData.helpShown[3]);
    EXPECT_EQ(g_GameData.sugar, 100);
}

TEST_F(ProfileStore, ChangesNotSavedAreLostOnTheNextStart) {
    {
        Run run(dir);
        g_GameData.loadHighScore();
        // This save stores the default, true. The flag then changes in memory only, so the second
        // load has to overwrite the false still held in g_GameData.
        g_GameData.saveHighScore();
        g_GameData.optBgm = false;  // toggled in the options, app left before a save
    }
    Run next(dir);
    g_GameData.loadHighScore();
    EXPECT_TRUE(g_GameData.optBgm);
}

TEST_F(ProfileStore, TheValuesOutsideTheGameReadBackOnlyWhenTheyAreTheWholeProfile) {
    Run run(dir);
    run.store().setInteger("MONEY", 5);
    // Reading is lenient: with only MONEY stored, the other fields take their defaults. Converting
    // from a list, below, is strict and wants exactly the 16 keys, each with its own type.
    GameData profile = readProfile(run.store());
    EXPECT_EQ(profile.money, 5);
    EXPECT_EQ(profile.level, 1);
    EXPECT_EQ(run.store().values().size(), 1u) << "reading writes nothing";

    const ProfileValues listed = profileValues(profile);
    ASSERT_EQ(listed.size(), 16u);
    EXPECT_EQ(listed.front().first, "LEVEL");
    EXPECT_EQ(listed.back().first, "HELP_3");
    const engine::storage::StoreValues whole(listed.begin(), listed.end());
    GameData back{};
    ASSERT_TRUE(profileFromValues(whole, back));
    EXPECT_EQ(back, profile);

    // Each case spoils one thing in an otherwise complete profile, on a fresh copy, so a refusal
    // can only come from that change.
    struct Case {
        const char* name;
        std::function<void(engine::storage::StoreValues&)> change;
    } cases[] = {
        {"a key missing", [](auto& v) { v.erase("SIZE"); }},
        {"a key of no profile", [](auto& v) { v["BONUS"] = int32_t(1); }},
        {"a flag as a number", [](auto& v) { v["OPT_SE"] = int32_t(1); }},
        {"a number as a flag", [](auto& v) { v["LEVEL"] = true; }},
    };
    for (const Case& c : cases) {
        engine::storage::StoreValues values = whole;
        c.change(values);
        GameData untouched{};
        // A marker that no case supplies: a refused list must leave the caller's level as it was.
        untouched.level = 77;
        EXPECT_FALSE(profileFromValues(values, untouched)) << c.name;
        EXPECT_EQ(untouched.level, 77) << c.name;
    }
}

}  // namespace
