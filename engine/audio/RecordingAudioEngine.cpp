/*
 * Turns audio calls into a list of AudioCall entries while passing them on. A call that changes
 * state first updates the null engine this class derives from, then goes to the engine behind, if
 * there is one, and is recorded last, so an observer runs when both have taken the call. The two
 * prefetch calls go to the engine behind and nowhere else. The small builders set the field bits
 * that describe() later reads to choose what it prints.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <sstream>

namespace engine::audio {

namespace {

// With fields 0, describe() prints the op name alone.
AudioCall make(const char* op, unsigned fields) {
    AudioCall c;
    c.op = op;
    c.fields = fields;
    return c;
}

AudioCall withPath(const char* op, const std::string& path) {
    AudioCall c = make(op, AudioCall::Path);
    c.path = path;
    return c;
}

AudioCall withId(const char* op, unsigned id) {
    AudioCall c = make(op, AudioCall::Id);
    c.id = id;
    return c;
}

AudioCall withValue(const char* op, float v) {
    AudioCall c = make(op, AudioCall::Value);
    c.value = v;
    return c;
}

}  // namespace

// Stores before telling, so the observer finds the call already in calls_. It gets a reference
// into that vector, which a further recorded call or clearCalls() may invalidate; an observer that
// keeps the call must copy it.
void RecordingAudioEngine::record(AudioCall call) {
    calls_.push_back(std::move(call));
    if (observer_) observer_(calls_.back());
}

void RecordingAudioEngine::preloadMusic(const std::string& path) {
    NullAudioEngine::preloadMusic(path);
    if (behind_) behind_->preloadMusic(path);
    record(withPath("preloadMusic", path));
}

void RecordingAudioEngine::playMusic(const std::string& path, bool loop) {
    NullAudioEngine::playMusic(path, loop);
    if (behind_) behind_->playMusic(path, loop);
    AudioCall c = withPath("playMusic", path);
    c.loop = loop;
    // Added to the Path bit that withPath has set, not assigned over it: 1 | 2 gives 3, and both
    // fields are printed.
    c.fields |= AudioCall::Loop;
    record(std::move(c));
}

void RecordingAudioEngine::pauseMusic() {
    NullAudioEngine::pauseMusic();
    if (behind_) behind_->pauseMusic();
    record(make("pauseMusic", 0));
}

void RecordingAudioEngine::resumeMusic() {
    NullAudioEngine::resumeMusic();
    if (behind_) behind_->resumeMusic();
    record(make("resumeMusic", 0));
}

void RecordingAudioEngine::stopMusic(bool releaseData) {
    NullAudioEngine::stopMusic(releaseData);
    if (behind_) behind_->stopMusic(releaseData);
    AudioCall c = make("stopMusic", 0);
    // Kept for code that reads the entry; no field bit stands for it, so describe() leaves it out.
    c.release = releaseData;
    record(std::move(c));
}

void RecordingAudioEngine::setMusicVolume(float v) {
    NullAudioEngine::setMusicVolume(v);
    if (behind_) behind_->setMusicVolume(v);
    record(withValue("musicVolume", v));
}

void RecordingAudioEngine::preloadEffect(const std::string& path) {
    NullAudioEngine::preloadEffect(path);
    if (behind_) behind_->preloadEffect(path);
    record(withPath("preloadEffect", path));
}

unsigned RecordingAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // The id handed out is the null engine's, and the one from the engine behind is dropped.
    // pauseEffect, resumeEffect and stopEffect pass this same id on, so they reach the right voice
    // there only if both engines number their effects alike.
    const unsigned id = NullAudioEngine::playEffect(path, loop, pitch, pan, gain);
    if (behind_) behind_->playEffect(path, loop, pitch, pan, gain);
    AudioCall c = withPath("playEffect", path);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    c.id = id;
    // The Loop bit stays unset although c.loop is filled; with Path the bits make 1 + 4 + 8 + 16 +
    // 32 = 61.
    c.fields |= AudioCall::Pitch | AudioCall::Pan | AudioCall::Gain | AudioCall::Id;
    record(std::move(c));
    return id;
}

void RecordingAudioEngine::pauseEffect(unsigned id) {
    NullAudioEngine::pauseEffect(id);
    if (behind_) behind_->pauseEffect(id);
    record(withId("pauseEffect", id));
}

void RecordingAudioEngine::resumeEffect(unsigned id) {
    NullAudioEngine::resumeEffect(id);
    if (behind_) behind_->resumeEffect(id);
    record(withId("resumeEffect", id));
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    NullAudioEngine::stopEffect(id);
    if (behind_) behind_->stopEffect(id);
    record(withId("stopEffect", id));
}

void RecordingAudioEngine::pauseAllEffects() {
    NullAudioEngine::pauseAllEffects();
    if (behind_) behind_->pauseAllEffects();
    record(make("pauseAllEffects", 0));
}

void RecordingAudioEngine::resumeAllEffects() {
    NullAudioEngine::resumeAllEffects();
    if (behind_) behind_->resumeAllEffects();
    record(make("resumeAllEffects", 0));
}

void RecordingAudioEngine::stopAllEffects() {
    NullAudioEngine::stopAllEffects();
    if (behind_) behind_->stopAllEffects();
    record(make("stopAllEffects", 0));
}

void RecordingAudioEngine::setEffectsVolume(float v) {
    NullAudioEngine::setEffectsVolume(v);
    if (behind_) behind_->setEffectsVolume(v);
    record(withValue("effectVolume", v));
}

void RecordingAudioEngine::prefetchMusic(const std::string& path) {
    if (behind_) behind_->prefetchMusic(path);
}

void RecordingAudioEngine::prefetchEffect(const std::string& path) {
    if (behind_) behind_->prefetchEffect(path);
}

std::vector<std::string> RecordingAudioEngine::ops() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const AudioCall& c : calls_) out.push_back(c.op);
    return out;
}

// The order of the fields is fixed here, whatever order their bits were set in. Floats use the
// stream's default six significant digits, so 1.0f prints as 1.
std::string RecordingAudioEngine::describe(const AudioCall& c) {
    std::ostringstream s;
    s << c.op;
    if (c.has(AudioCall::Path)) s << " path=" << c.path;
    if (c.has(AudioCall::Loop)) s << " loop=" << (c.loop ? "true" : "false");
    if (c.has(AudioCall::Pitch)) s << " pitch=" << c.pitch;
    if (c.has(AudioCall::Pan)) s << " pan=" << c.pan;
    if (c.has(AudioCall::Gain)) s << " gain=" << c.gain;
    if (c.has(AudioCall::Id)) s << " id=" << c.id;
    if (c.has(AudioCall::Value)) s << " value=" << c.value;
    return s.str();
}

}  // namespace engine::audio
