#include "HeadlessAudio.h"

namespace headless {

using engine::audio::AudioCall;

Json audioFields(const AudioCall& call) {
    Json f;
    f["op"] = call.op;
    if (call.has(AudioCall::Path)) f["path"] = call.path;
    if (call.has(AudioCall::Loop)) f["loop"] = call.loop;
    if (call.has(AudioCall::Pitch)) f["pitch"] = call.pitch;
    if (call.has(AudioCall::Pan)) f["pan"] = call.pan;
    if (call.has(AudioCall::Gain)) f["gain"] = call.gain;
    if (call.has(AudioCall::Id)) f["id"] = call.id;
    if (call.has(AudioCall::Value)) f["value"] = call.value;
    return f;
}

std::unique_ptr<engine::audio::RecordingAudioEngine> makeHeadlessAudio(std::function<void(const Json&)> report) {
    auto audio = std::make_unique<engine::audio::RecordingAudioEngine>();
    audio->setObserver([report = std::move(report)](const AudioCall& call) { report(audioFields(call)); });
    return audio;
}

}  // namespace headless
