#include "game/sound/SoundManager.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Context.h"
#include "engine/core/Scheduler.h"

SoundManager* SoundManager::instance_ = nullptr;

// Ties the singleton to the context it was made in: should that context end first,
// the manager goes with it instead of outliving its audio and scheduler.
class SoundManagerLink : public engine::Service {
public:
    explicit SoundManagerLink(engine::Context& context) : context_(context) {}
    ~SoundManagerLink() override {
        if (SoundManager::instance_ && &SoundManager::instance_->context_ == &context_) SoundManager::deleteInstance();
    }

private:
    engine::Context& context_;
};

namespace {

constexpr unsigned int kNoEffect = 0xFFFFFFFFu;

engine::audio::AudioEngine& audioOf(engine::Context& c) { return c.audio(); }

}  // namespace

SoundManager* SoundManager::getInstance() {
    if (!instance_) {
        engine::Context& context = engine::Context::current();
        instance_ = new SoundManager(context);
        instance_->scheduleUpdate();
        context.get<SoundManagerLink>();
    }
    return instance_;
}

void SoundManager::deleteInstance() {
    SoundManager* doomed = instance_;
    instance_ = nullptr;
    delete doomed;
}

SoundManager::SoundManager(engine::Context& context) : context_(context) {
    fadeFrames = -1;
    fadeCount = 0;
    soundValid = true;
    setBgmVolume(0.8f);
    setSeVolume(0.8f);
}

SoundManager::~SoundManager() { unscheduleUpdate(); }

void SoundManager::preloadBgm(const char* path) {
    if (path) audioOf(context_).preloadMusic(path);
}

void SoundManager::playBgm(const char* path, bool loop) {
    if (!soundValid || !path) return;
    // New music ends the fade of the old: the stop that fade was heading for would
    // otherwise silence the new piece (the menu entered while the roulette's music
    // still fades out).
    endFade();
    audioOf(context_).playMusic(path, loop);
}

void SoundManager::pauseBgm() { audioOf(context_).pauseMusic(); }

void SoundManager::resumeBgm() {
    if (soundValid) audioOf(context_).resumeMusic();
}

bool SoundManager::isPlayBgm() { return audioOf(context_).isMusicPlaying(); }

void SoundManager::stopBgm(int frames) {
    if (!isPlayBgm()) return;
    if (frames >= 1) {
        fadeCount = 0;
        fadeFrames = frames;
        return;
    }
    endFade();
    audioOf(context_).stopMusic(true);
}

void SoundManager::endFade() {
    if (fadeFrames >= 0) audioOf(context_).setMusicVolume(bgmVolume);
    fadeCount = 0;
    fadeFrames = -1;
}

void SoundManager::setBgmVolume(float v) {
    bgmVolume = v;
    audioOf(context_).setMusicVolume(v);
}

float SoundManager::getBgmVolume() { return bgmVolume; }

void SoundManager::preloadSe(const char* path) {
    if (path) audioOf(context_).preloadEffect(path);
}

unsigned int SoundManager::playSe(const char* path) {
    if (!soundValid || !path) return kNoEffect;
    return audioOf(context_).playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::stopSe(unsigned int id) {
    if (soundValid) audioOf(context_).stopEffect(id);
}

void SoundManager::pauseSe(unsigned int id) {
    if (soundValid) audioOf(context_).pauseEffect(id);
}

void SoundManager::resumeSe(unsigned int id) {
    if (soundValid) audioOf(context_).resumeEffect(id);
}

void SoundManager::stopAllSe() { audioOf(context_).stopAllEffects(); }
void SoundManager::pauseAllSe() { audioOf(context_).pauseAllEffects(); }
void SoundManager::resumeAllSe() { audioOf(context_).resumeAllEffects(); }
void SoundManager::setSeVolume(float v) { audioOf(context_).setEffectsVolume(v); }
float SoundManager::getSeVolume() { return audioOf(context_).effectsVolume(); }

void SoundManager::setSoundValid(bool on) {
    if (on == soundValid) return;
    if (!on) {
        stopAllSe();
        stopBgm(0);
    }
    soundValid = on;
}

void SoundManager::update(float) {
    if (!isPlayBgm()) return;
    if (fadeCount < fadeFrames) {
        ++fadeCount;
        float done = static_cast<float>(fadeCount) / static_cast<float>(fadeFrames);
        audioOf(context_).setMusicVolume((1.0f - done) * bgmVolume);
    } else if (fadeCount == fadeFrames) {
        // The fade has reached silence: stop, and leave the volume ready for the next piece.
        stopBgm(0);
        audioOf(context_).setMusicVolume(bgmVolume);
    }
}

// For the whole run, whatever scene is shown; the fade counts these frames.
void SoundManager::scheduleUpdate() { context_.get<engine::Scheduler>().scheduleObjectUpdate(this, 0); }

void SoundManager::unscheduleUpdate() {
    if (auto* scheduler = context_.find<engine::Scheduler>()) scheduler->unscheduleUpdate(this);
}
