// The game as its scene tests run it: a fresh headless engine over the game's
// resources (or another asset tree) with recording audio and host bridge and a
// scratch writable directory, the game's process-wide state kept and put back, and
// helpers to tap nodes and read what was recorded. Scene fixtures build on it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/platform/RecordingBridge.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "support/Paths.h"

namespace testsupport {

// Options for a driver over `assetRoot` writing into `writableDir`.
engine::HeadlessDriver::Options gameDriverOptions(const std::string& assetRoot, const std::string& writableDir);

struct Recorders {
    engine::audio::RecordingAudioEngine* audio = nullptr;
    engine::platform::RecordingBridge* bridge = nullptr;
};
// Puts a recording audio engine and a recording bridge into the driver's context.
Recorders installRecorders(engine::HeadlessDriver& driver);

// The game's process-wide state that tests change (resetProcessState's list):
// the profile, the play status and the banner flag are kept when it is made and
// put back when it goes; everything starts and ends as at a fresh start.
class GameGlobals {
public:
    GameGlobals();
    ~GameGlobals();
    GameGlobals(const GameGlobals&) = delete;
    GameGlobals& operator=(const GameGlobals&) = delete;

private:
    GameData data_;
    GameStatus status_;
    bool adShowing_ = false;
};

// A scratch copy of the game's resources made of links to its files, without the
// entries `leaveOut` names (given paths relative to the resources, '/' between
// folders); a folder left out goes with all it holds.
std::string resourcesWithout(const std::string& tag, const std::function<bool(const std::string&)>& leaveOut);

// A plain touch-layer scene known by its name.
engine::RefPtr<engine::Scene> standIn(const std::string& name);
// The running scene's name ("" when none runs or it has none).
std::string runningName(engine::Director& director);
// The profile of a fresh install with every first-time help seen.
GameData freshProfile();

// A fixture over one driver made with the fixture: recorders installed, the
// globals kept from construction to destruction (before the driver ends).
class GameHarness : public ::testing::Test {
protected:
    explicit GameHarness(const std::string& tag, const std::string& assetRoot = resourcesDir());

    engine::Director& director() { return driver.director(); }
    std::string running() { return runningName(director()); }
    // Taps the middle of a node where it is drawn now.
    void tapNode(engine::Node* node);
    // playEffect calls of that path since the last clearCalls().
    int effectPlays(const std::string& path) const;
    // The host calls of one method, in order.
    std::vector<engine::platform::BridgeCall> calls(const std::string& method) const;

    std::string writable;
    engine::HeadlessDriver driver;
    engine::audio::RecordingAudioEngine* audio = nullptr;
    engine::platform::RecordingBridge* bridge = nullptr;

private:
    GameGlobals globals_;
};

}  // namespace testsupport
