// The audio interface the game plays through: one background music piece and any
// number of effects. Backends: the mixer (real sound), the null one, and the
// recording one that tests read. Volumes: 0 silent, 1 full, above 1 full.
#pragma once

#include <string>

namespace engine::audio {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // Music: one piece at a time.
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual float musicVolume() const = 0;
    virtual void setMusicVolume(float v) = 0;

    // Effects: play returns an id that the per-id calls accept (even when the
    // sound could not be loaded, so callers never need to check).
    virtual void preloadEffect(const std::string& path) = 0;
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual float effectsVolume() const = 0;
    virtual void setEffectsVolume(float v) = 0;

    // The game will play this file soon: a backend that decodes may start now, off
    // the frame thread. Nothing that sounds or is recorded changes.
    virtual void prefetchMusic(const std::string&) {}
    virtual void prefetchEffect(const std::string&) {}
};

// Plays nothing, remembers the volumes and whether music "plays", so the game
// behaves the same without a device.
class NullAudioEngine : public AudioEngine {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {
        playing_ = true;
        paused_ = false;
    }
    void pauseMusic() override {
        if (playing_) paused_ = true;
    }
    void resumeMusic() override { paused_ = false; }
    void stopMusic(bool) override {
        playing_ = false;
        paused_ = false;
    }
    bool isMusicPlaying() const override { return playing_ && !paused_; }
    float musicVolume() const override { return musicVolume_; }
    void setMusicVolume(float v) override { musicVolume_ = v; }

    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++lastId_; }
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    float effectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float v) override { effectsVolume_ = v; }

private:
    bool playing_ = false, paused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned lastId_ = 0;
};

}  // namespace engine::audio
