// The real audio backend: decodes Ogg Vorbis, keeps effects decoded by path, streams
// the one music piece, and mixes them into 48 kHz stereo float that an output
// device pulls from its own thread. The pull path never allocates, never does file
// I/O and never logs; the game's calls never wait for more than one pull.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Resampler.h"
#include "engine/audio/SoundData.h"

namespace engine::audio {

class MusicStream;

class Mixer : public AudioEngine {
public:
    static constexpr int kRate = 48000;
    // Effects sounding at once; the oldest gives way to a new one beyond this.
    static constexpr size_t kMaxVoices = 64;

    Mixer();
    ~Mixer() override;

    // Music. A file that cannot be played is reported once and leaves no music
    // playing; the calls that follow are accepted as usual.
    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    // Stops at once; releaseData also drops the file's bytes.
    void stopMusic(bool releaseData) override;
    // False once a piece that does not loop has played to its end.
    bool isMusicPlaying() const override;
    float musicVolume() const override;
    void setMusicVolume(float v) override;

    // Effects: decoded on preload or first play and kept by path. Pitch is the
    // playback-rate ratio (kept within 1/8..8), pan -1 left .. 1 right (balance:
    // the centre is full on both sides), gain 0..1.
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    float effectsVolume() const override;
    void setEffectsVolume(float v) override;

    // Reads and decodes on the context's worker (engine/core/Worker.h): an effect
    // whole, music as far as its opened stream's first window; playing then takes
    // them ready. A file that cannot be played is reported when it is played.
    void prefetchMusic(const std::string& path) override;
    void prefetchEffect(const std::string& path) override;

    // Fills `frames` frames of interleaved stereo (left, right) at kRate, each sample
    // within -1..1 (a sum past full scale is turned down, not clipped). Called by
    // the output device from its own thread.
    void pull(float* interleavedStereo, size_t frames);

    // For tests and diagnostics.
    size_t soundingEffects() const;  // effects not yet finished or stopped
    bool holdsMusicData() const;     // a music stream or preloaded bytes are kept
    size_t cachedEffects() const;    // paths decoded (or found broken) so far

private:
    struct Voice {
        unsigned id = 0;
        std::shared_ptr<const SoundData> data;
        Cursor cursor;
        bool loop = false, paused = false, done = false;
        float gain = 1, pan = 0;
        StereoGain applied;
    };

    std::shared_ptr<const SoundData> effect(const std::string& path);
    std::shared_ptr<const FileBytes> musicBytes(const std::string& path);
    std::unique_ptr<MusicStream> openMusic(const std::string& path, bool loop);
    void report(const std::string& path, const std::string& why) const;
    StereoGain effectGain(const Voice& v) const;  // mutex held
    void mixMusic(float* out, size_t n);          // mutex held
    void mixEffect(Voice& v, float* out, size_t n);
    void limit(float* out, size_t n);  // mutex held

    // Caller's thread only: what has been loaded.
    std::map<std::string, std::shared_ptr<const SoundData>> effects_;  // null: could not load
    std::string heldMusicPath_;
    std::shared_ptr<const FileBytes> heldMusic_;

    // Shared with the output thread.
    mutable std::mutex mutex_;
    std::unique_ptr<MusicStream> music_;
    Cursor musicCursor_;
    StereoGain musicApplied_;
    bool musicPaused_ = false, musicEnded_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::vector<Voice> voices_;
    unsigned lastId_ = 0;
    float limiterGain_ = 1;
};

}  // namespace engine::audio
