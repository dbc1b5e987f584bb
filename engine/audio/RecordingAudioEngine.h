// An audio engine for tests and the headless runner: keeps the same state as the
// null engine, and writes down every call that changes something, in order, under
// the names the event log uses. Queries are never recorded. It plays nothing unless
// given an engine behind it (the mixer, to decode for real), which then hears every
// call too; the answers stay the recorder's own, so a log is the same either way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine::audio {

struct AudioCall {
    // Which of the fields below mean something for this op (the event log writes
    // exactly these).
    enum Field : unsigned { Path = 1, Loop = 2, Pitch = 4, Pan = 8, Gain = 16, Id = 32, Value = 64 };

    std::string op;  // preloadMusic, playMusic, ..., effectVolume
    std::string path;
    bool loop = false;  // also kept for playEffect, where the log leaves it out
    float pitch = 1, pan = 0, gain = 1;
    unsigned id = 0;
    float value = 0;
    bool release = false;  // stopMusic: whether the data was to be released
    unsigned fields = 0;

    bool has(Field f) const { return (fields & f) != 0; }
};

class RecordingAudioEngine : public NullAudioEngine {
public:
    using Observer = std::function<void(const AudioCall&)>;

    RecordingAudioEngine() = default;
    explicit RecordingAudioEngine(std::unique_ptr<AudioEngine> behind) : behind_(std::move(behind)) {}

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    void setMusicVolume(float v) override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float v) override;
    // Not recorded: they change nothing; the engine behind hears them.
    void prefetchMusic(const std::string& path) override;
    void prefetchEffect(const std::string& path) override;

    // Called after each call is recorded; an empty function removes it.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The recorded op names alone, in order (handy in test expectations).
    std::vector<std::string> ops() const;

    // One line for logs: playEffect path=Sound/Se/Puni.ogg pitch=1 pan=0 gain=1 id=3
    static std::string describe(const AudioCall& call);

private:
    void record(AudioCall call);

    std::vector<AudioCall> calls_;
    Observer observer_;
    std::unique_ptr<AudioEngine> behind_;
};

}  // namespace engine::audio
