// The profile's persistent form: 16 keys, read and written in this one order.
// Kept apart from GameData.cpp so code that only uses the rules needs no store.
#include <cstdio>
#include <variant>

#include "engine/core/Context.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/data/ProfileValues.h"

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

// Every field with its key, in the order of reading and writing.
template <class Record, class Visit>
void eachField(Record& d, Visit visit) {
    visit("LEVEL", d.level);
    visit("EXP", d.exp);
    visit("MONEY", d.money);
    visit("MAX_REWARD", d.maxReward);
    visit("TOTAL_MONEY", d.totalMoney);
    visit("OPT_BGM", d.optBgm);
    visit("OPT_SE", d.optSe);
    visit("OPT_ONOMATOPE", d.optOnomatope);
    visit("SUGAR", d.sugar);
    visit("FRAGRANCE", d.fragrance);
    visit("COLOR", d.color);
    visit("SIZE", d.size);
    for (int i = 0; i < GameData::kHelpCount; ++i) visit(helpKey(i), d.helpShown[i]);
}

GameData defaults() {
    GameData d{};
    d.level = 1;
    d.money = 1000;
    d.sugar = d.fragrance = d.color = d.size = 100;
    d.optBgm = d.optSe = d.optOnomatope = true;
    return d;
}

}  // namespace

ProfileValues profileValues(const GameData& data) {
    ProfileValues out;
    eachField(data, [&](const std::string& key, const auto& field) { out.emplace_back(key, field); });
    return out;
}

const ProfileValues& defaultProfileValues() {
    static const ProfileValues values = profileValues(defaults());
    return values;
}

GameData readProfile(engine::storage::KeyValueStore& store) {
    GameData d = defaults();
    eachField(d, [&](const std::string& key, auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, bool>) field = store.getBool(key, field);
        else field = store.getInteger(key, field);
    });
    return d;
}

bool profileFromValues(const engine::storage::StoreValues& values, GameData& out) {
    GameData d{};
    bool ok = values.size() == defaultProfileValues().size();
    eachField(d, [&](const std::string& key, auto& field) {
        auto it = values.find(key);
        using T = std::decay_t<decltype(field)>;
        if (it == values.end() || !std::holds_alternative<T>(it->second)) ok = false;
        else field = std::get<T>(it->second);
    });
    if (ok) out = d;
    return ok;
}

void GameData::loadHighScore() {
    engine::Context& context = engine::Context::current();
    context.get<ProfileLoaded>();
    *this = readProfile(context.get<engine::storage::KeyValueStore>());
}

void GameData::saveHighScore() {
    auto& store = engine::Context::current().get<engine::storage::KeyValueStore>();
    for (const auto& [key, value] : profileValues(*this)) {
        if (const bool* b = std::get_if<bool>(&value)) store.setBool(key, *b);
        else store.setInteger(key, std::get<int32_t>(value));
    }
    // The store writes on the worker and reports its own failures; the game goes
    // on either way.
    store.beginFlush();
}

void GameData::saveHighScoreIfChanged() {
    if (!engine::Context::current().find<ProfileLoaded>()) return;
    if (!(readProfile(engine::Context::current().get<engine::storage::KeyValueStore>()) == *this)) saveHighScore();
}
