// The profile's persistent form: 16 keys, read and written in this one order.
// Kept apart from GameData.cpp so code that only uses the rules needs no store.
#include <cstdio>

#include "engine/core/Context.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"

namespace {

std::string helpKey(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "HELP_%d", i);
    return key;
}

// Present in a context once the profile has been loaded there.
struct ProfileLoaded : engine::Service {
    explicit ProfileLoaded(engine::Context&) {}
};

}  // namespace

void GameData::loadHighScore() {
    engine::Context& context = engine::Context::current();
    context.get<ProfileLoaded>();
    auto& store = context.get<engine::storage::KeyValueStore>();
    level = store.getInteger("LEVEL", 1);
    exp = store.getInteger("EXP", 0);
    money = store.getInteger("MONEY", 1000);
    maxReward = store.getInteger("MAX_REWARD", 0);
    totalMoney = store.getInteger("TOTAL_MONEY", 0);
    optBgm = store.getBool("OPT_BGM", true);
    optSe = store.getBool("OPT_SE", true);
    optOnomatope = store.getBool("OPT_ONOMATOPE", true);
    sugar = store.getInteger("SUGAR", 100);
    fragrance = store.getInteger("FRAGRANCE", 100);
    color = store.getInteger("COLOR", 100);
    size = store.getInteger("SIZE", 100);
    for (int i = 0; i < kHelpCount; ++i) helpShown[i] = store.getBool(helpKey(i), false);
}

void GameData::saveHighScore() {
    auto& store = engine::Context::current().get<engine::storage::KeyValueStore>();
    store.setInteger("LEVEL", level);
    store.setInteger("EXP", exp);
    store.setInteger("MONEY", money);
    store.setInteger("MAX_REWARD", maxReward);
    store.setInteger("TOTAL_MONEY", totalMoney);
    store.setBool("OPT_BGM", optBgm);
    store.setBool("OPT_SE", optSe);
    store.setBool("OPT_ONOMATOPE", optOnomatope);
    store.setInteger("SUGAR", sugar);
    store.setInteger("FRAGRANCE", fragrance);
    store.setInteger("COLOR", color);
    store.setInteger("SIZE", size);
    for (int i = 0; i < kHelpCount; ++i) store.setBool(helpKey(i), helpShown[i]);
    // The store writes on the worker and reports its own failures; the game goes
    // on either way.
    store.beginFlush();
}

void GameData::saveHighScoreIfChanged() {
    if (!engine::Context::current().find<ProfileLoaded>()) return;
    GameData stored{};
    stored.loadHighScore();
    if (!(stored == *this)) saveHighScore();
}
