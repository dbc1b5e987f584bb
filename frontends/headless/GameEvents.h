// What the real game does, as event-log records, for any front end that runs it:
// the headless runner, and the desktop with --log, so a recorded desktop session
// and its headless replay write the same log. Made on an engine context, it hooks
// the ad module's calls, the store's flushes, the notices and the files the
// renderer writes; the audio engine and host bridge it gives logs their calls;
// scene changes and input are handed in by the front end, which owns them.
#pragma once

#include <memory>
#include <string>

#include "EventLog.h"
#include "Script.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Context.h"
#include "engine/platform/RecordingBridge.h"
#include "game/app/LayerName.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace headless {

class GameEvents {
public:
    GameEvents(engine::Context& ctx, EventLog& log);
    // Unhooks: what the context does after (its last flush) is no longer logged.
    ~GameEvents();
    GameEvents(const GameEvents&) = delete;
    GameEvents& operator=(const GameEvents&) = delete;

    // An audio engine that logs every call and passes it on to `behind` (if any).
    std::unique_ptr<engine::audio::AudioEngine> recordAudio(std::unique_ptr<engine::audio::AudioEngine> behind);
    // A bridge that logs every call with the answer `inner` gave.
    std::unique_ptr<engine::platform::NativeBridge> observeBridge(
        std::unique_ptr<engine::platform::NativeBridge> inner);
    void host(const engine::platform::BridgeCall& call);

    // From the director's scene observer: "enter", "entered", "exit".
    void scene(const char* event, engine::Scene* scene);
    // Input as it reaches the game (logged before the game hears it).
    void touch(const Touch& touch);
    void lifecycle(bool background);

    // After each frame: drops the calls the recorders kept (the log has them).
    void frameDone();

private:
    engine::Context& ctx_;
    EventLog& log_;
    engine::audio::RecordingAudioEngine* audio_ = nullptr;
};

// The game's layer of a scene and the scene by its layer's class (game/app/LayerName.h).
using ::layerOf;
using ::sceneClass;

}  // namespace headless
