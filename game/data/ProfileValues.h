// The profile as the store holds it: its 16 keys, in the one order they are read
// and written, each with its store type and the value a missing key reads as.
// For the game's own load and save and for whoever must speak of a profile
// outside the game (a front end's journal, the online service).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/storage/StoreFormat.h"
#include "game/data/GameData.h"

namespace engine::storage {
class KeyValueStore;
}

using ProfileValues = std::vector<std::pair<std::string, engine::storage::StoreValue>>;

// The 16 keys and the values `data` stores under them, in order.
ProfileValues profileValues(const GameData& data);
// The 16 keys with the values a fresh install reads.
const ProfileValues& defaultProfileValues();
// What loadHighScore reads from `store` (defaults for missing keys), without
// loading it into the game.
GameData readProfile(engine::storage::KeyValueStore& store);
// The record these values make; false when a key is missing, another one is there,
// or a value has the wrong type.
bool profileFromValues(const engine::storage::StoreValues& values, GameData& out);
