/*
 * Starts an engine without a view on the given directory, sets each value in its store and flushes
 * it.
 */
#include "support/StoreFile.h"

#include "engine/core/HeadlessDriver.h"
#include "engine/storage/KeyValueStore.h"

namespace testsupport {

bool writeStoreFile(const std::string& dir, const engine::storage::StoreValues& values) {
    engine::HeadlessDriver::Options options;
    options.writableDir = dir;
    options.createView = false;
    engine::HeadlessDriver driver(options);
    auto& store = driver.context().get<engine::storage::KeyValueStore>();
    for (const auto& [key, value] : values) {
        // A value that is not an int32_t must be a bool; std::get throws otherwise.
        if (auto i = std::get_if<int32_t>(&value)) store.setInteger(key, *i);
        else store.setBool(key, std::get<bool>(value));
    }
    return store.flush();
}

}  // namespace testsupport
