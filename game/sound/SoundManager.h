// The game's one gateway to audio: a single background music piece with a
// frame-counted fade-out, any number of effects, and a master switch. It only
// forwards to the engine's audio interface; it never loads or mixes sound itself.
#pragma once

#include <cstdint>

namespace engine {
class Context;
}
class SoundManagerLink;

class SoundManager {
public:
    // The instance, created on first use in the current engine context (its
    // per-frame update is then scheduled at priority 0 for the whole run).
    static SoundManager* getInstance();
    // Destroys the instance, if any, and removes its per-frame update.
    static void deleteInstance();

    virtual ~SoundManager();

    // Music.
    void preloadBgm(const char* path);
    // Plays the one music piece (only while sound is valid). A fade still running
    // ends here: its stop does not happen and the volume is bgmVolume again.
    void playBgm(const char* path, bool loop);
    void pauseBgm();
    // Resumes only while sound is valid.
    void resumeBgm();
    bool isPlayBgm();
    // Fades the music out over `frames` frames and then stops it; 0 or less stops
    // at once. Nothing happens while no music plays.
    void stopBgm(int frames);
    // Remembered, and restored after every fade.
    void setBgmVolume(float v);
    float getBgmVolume();

    // Effects. playSe returns the effect id, or 0xFFFFFFFF when sound is off.
    void preloadSe(const char* path);
    unsigned int playSe(const char* path);
    // These three act only while sound is valid.
    void stopSe(unsigned int id);
    void pauseSe(unsigned int id);
    void resumeSe(unsigned int id);
    // These three act whatever the switch says.
    void stopAllSe();
    void pauseAllSe();
    void resumeAllSe();
    void setSeVolume(float v);
    float getSeVolume();

    // The master switch: turning it off stops every effect and the music at once.
    void setSoundValid(bool on);

    // The per-frame step of the fade; the frame time is not used (frames count).
    void update(float dt);

    int32_t fadeFrames = -1;  // length of the running fade, -1 when none runs
    int32_t fadeCount = 0;    // frames of it already done
    float bgmVolume = 0.8f;
    bool soundValid = true;

private:
    friend class SoundManagerLink;
    explicit SoundManager(engine::Context& context);
    void scheduleUpdate();
    // Ends a running fade, if any, with the music volume back at bgmVolume.
    void endFade();
    void unscheduleUpdate();

    engine::Context& context_;
    static SoundManager* instance_;
};
