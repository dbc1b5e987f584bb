// The runner's audio: the recording engine, with each call turned into an event-log
// record and the recorded list dropped after every frame (a long run keeps nothing).
#pragma once

#include <functional>
#include <memory>

#include "EventLog.h"
#include "engine/audio/RecordingAudioEngine.h"

namespace headless {

// The fields of an audio event for one recorded call, in the log's order.
Json audioFields(const engine::audio::AudioCall& call);

// A recording engine that reports each call as event fields; with a mixer behind
// it the sounds are decoded for real (no device pulls them), the log unchanged.
std::unique_ptr<engine::audio::RecordingAudioEngine> makeHeadlessAudio(std::function<void(const Json&)> report,
                                                                       bool mixer = false);

}  // namespace headless
