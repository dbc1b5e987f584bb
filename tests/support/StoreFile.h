// A profile on disk for a test to start the game on: the values written through the
// engine's own store, so the file is exactly what a save would leave.
#pragma once

#include <string>

#include "engine/storage/StoreFormat.h"

namespace testsupport {

// Writes `values` as the store file of the writable directory `dir`; false when the
// save failed.
bool writeStoreFile(const std::string& dir, const engine::storage::StoreValues& values);

}  // namespace testsupport
