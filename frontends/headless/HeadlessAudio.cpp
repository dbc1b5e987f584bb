/*
 * Turns recorded audio calls into JSON fields: the engine built here hands each call to an
 * observer, which runs it through audioFields and gives the result to the report callback.
 */
#include "HeadlessAudio.h"

#include <charconv>
#include <cstdlib>

#include "engine/audio/Mixer.h"

namespace headless {

namespace {

// The float as its shortest decimal (0.8f logs as 0.8, not 0.800000011920929).
double shortest(float v) {
    char buf[32];
    // to_chars writes no terminator, so one byte is held back for the '\0' that strtod needs.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, v);
    if (ec != std::errc()) return v;
    *end = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace

using engine::audio::AudioCall;

Json audioFields(const AudioCall& call) {
    Json f;
    f["op"] = call.op;
    // Only the arguments a call really carried are written, so an absent key differs from a zero
    // or false one.
    if (call.has(AudioCall::Path)) f["path"] = call.path;
    if (call.has(AudioCall::Loop)) f["loop"] = call.loop;
    if (call.has(AudioCall::Pitch)) f["pitch"] = shortest(call.pitch);
    if (call.has(AudioCall::Pan)) f["pan"] = shortest(call.pan);
    if (call.has(AudioCall::Gain)) f["gain"] = shortest(call.gain);
    if (call.has(AudioCall::Id)) f["id"] = call.id;
    if (call.has(AudioCall::Value)) f["value"] = shortest(call.value);
    return f;
}

std::unique_ptr<engine::audio::RecordingAudioEngine> makeHeadlessAudio(std::function<void(const Json&)> report,
                                                                       bool mixer) {
    auto audio = std::make_unique<engine::audio::RecordingAudioEngine>(
        mixer ? std::make_unique<engine::audio::Mixer>() : nullptr);
    // The observer owns report, so whatever report refers to must outlive the engine.
    audio->setObserver([report = std::move(report)](const AudioCall& call) { report(audioFields(call)); });
    return audio;
}

}  // namespace headless
