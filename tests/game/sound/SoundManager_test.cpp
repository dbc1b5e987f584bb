#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Context.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scheduler.h"

namespace {

// Keeps the null engine's behaviour and writes down what the manager asked for.
class LoggingAudio : public engine::audio::NullAudioEngine {
public:
    void playMusic(const std::string& p, bool loop) override {
        log.push_back("playMusic " + p + (loop ? " loop" : ""));
        NullAudioEngine::playMusic(p, loop);
    }
    void stopMusic(bool release) override {
        log.push_back(release ? "stopMusic release" : "stopMusic");
        NullAudioEngine::stopMusic(release);
    }
    void setMusicVolume(float v) override {
        musicVolumes.push_back(v);
        NullAudioEngine::setMusicVolume(v);
    }
    unsigned playEffect(const std::string& p, bool loop, float pitch, float pan, float gain) override {
        log.push_back("playEffect " + p + " " + std::to_string(loop) + " " + std::to_string(pitch) + " " +
                      std::to_string(pan) + " " + std::to_string(gain));
        return NullAudioEngine::playEffect(p, loop, pitch, pan, gain);
    }
    void stopAllEffects() override { log.push_back("stopAllEffects"); }
    void stopEffect(unsigned id) override { log.push_back("stopEffect " + std::to_string(id)); }
    void resumeMusic() override {
        log.push_back("resumeMusic");
        NullAudioEngine::resumeMusic();
    }
    std::vector<std::string> log;
    std::vector<float> musicVolumes;
};

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto a = std::make_unique<LoggingAudio>();
        audio = a.get();
        context.setAudio(std::move(a));
        sound = SoundManager::getInstance();
    }
    void TearDown() override { SoundManager::deleteInstance(); }

    // Whole frames of the engine: the manager's update is scheduled there.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(engine::HeadlessDriver::kFrameTime);
    }

    engine::Context context;
    LoggingAudio* audio = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, CreationSetsBothVolumesToPointEight) {
    EXPECT_EQ(sound->fadeFrames, -1);
    EXPECT_EQ(sound->fadeCount, 0);
    EXPECT_TRUE(sound->soundValid);
    EXPECT_EQ(sound->getBgmVolume(), 0.8f);
    EXPECT_EQ(audio->musicVolume(), 0.8f);
    EXPECT_EQ(sound->getSeVolume(), 0.8f);
    EXPECT_EQ(SoundManager::getInstance(), sound);
}

struct FadeCase { const char* name; float volume; };

TEST_F(SoundManagerTest, TwentyFrameFadeStepsLinearlyToSilenceThenStopsOnFrame21) {
    for (FadeCase c : {FadeCase{"full", 100.0f}, FadeCase{"menu default", 0.8f}}) {
        sound->setBgmVolume(c.volume);
        sound->playBgm("Sound/Bgm/Menu.ogg", true);
        audio->musicVolumes.clear();
        audio->log.clear();

        sound->stopBgm(20);
        frames(20);
        ASSERT_EQ(audio->musicVolumes.size(), 20u) << c.name;
        for (int i = 1; i <= 20; ++i) {
            float want = (1.0f - static_cast<float>(i) / 20.0f) * c.volume;
            EXPECT_EQ(audio->musicVolumes[i - 1], want) << c.name << " frame " << i;
            EXPECT_NEAR(audio->musicVolumes[i - 1], c.volume * (20 - i) / 20, c.volume * 1e-6) << c.name;
        }
        EXPECT_EQ(audio->musicVolumes.back(), 0.0f);
        EXPECT_TRUE(sound->isPlayBgm()) << c.name << ": still playing, silent, on frame 20";
        EXPECT_TRUE(audio->log.empty());

        frames(1);
        EXPECT_FALSE(sound->isPlayBgm()) << c.name;
        EXPECT_EQ(audio->log, std::vector<std::string>{"stopMusic release"});
        EXPECT_EQ(audio->musicVolume(), c.volume) << c.name << ": ready for the next piece";
        EXPECT_EQ(sound->fadeFrames, -1);
        EXPECT_EQ(sound->fadeCount, 0);

        audio->musicVolumes.clear();
        frames(5);
        EXPECT_TRUE(audio->musicVolumes.empty()) << "no music, no steps";
    }
}

TEST_F(SoundManagerTest, StopAtOnceDuringAFadeRestoresTheVolume) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/Menu.ogg", true);
    sound->stopBgm(20);
    frames(7);
    EXPECT_EQ(audio->musicVolume(), 65.0f);
    sound->stopBgm(0);
    EXPECT_FALSE(sound->isPlayBgm());
    EXPECT_EQ(audio->musicVolume(), 100.0f);
    EXPECT_EQ(sound->fadeFrames, -1);
}

TEST_F(SoundManagerTest, StopWithoutMusicChangesNothing) {
    sound->setBgmVolume(100.0f);
    audio->musicVolumes.clear();
    sound->stopBgm(20);
    EXPECT_EQ(sound->fadeFrames, -1);
    sound->playBgm("Sound/Bgm/Game.ogg", true);
    frames(3);
    EXPECT_TRUE(audio->musicVolumes.empty());
    EXPECT_EQ(audio->musicVolume(), 100.0f);
}

TEST_F(SoundManagerTest, FadeStandsStillWhileMusicIsPausedAndGoesOnAfter) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/Game.ogg", true);
    sound->stopBgm(20);
    frames(4);
    sound->pauseBgm();
    frames(10);
    EXPECT_EQ(sound->fadeCount, 4);
    sound->resumeBgm();
    frames(1);
    EXPECT_EQ(audio->musicVolume(), 75.0f);
}

TEST_F(SoundManagerTest, RestartedFadeBeginsAgainAndNewMusicIsFadedWithIt) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/A.ogg", true);
    sound->stopBgm(10);
    frames(5);
    sound->playBgm("Sound/Bgm/B.ogg", true);  // does not cancel the fade
    frames(5);
    frames(1);
    EXPECT_FALSE(sound->isPlayBgm());
    sound->playBgm("Sound/Bgm/C.ogg", true);
    sound->stopBgm(4);
    frames(2);
    sound->stopBgm(4);
    EXPECT_EQ(sound->fadeCount, 0);
    frames(1);
    EXPECT_EQ(audio->musicVolume(), 75.0f);
}

TEST_F(SoundManagerTest, EffectsPlayOnceAtUnitPitchAndGain) {
    unsigned id = sound->playSe("Sound/Se/Puni.ogg");
    EXPECT_NE(id, 0xFFFFFFFFu);
    EXPECT_EQ(audio->log.back(), "playEffect Sound/Se/Puni.ogg 0 1.000000 0.000000 1.000000");
    sound->stopSe(id);
    EXPECT_EQ(audio->log.back(), "stopEffect " + std::to_string(id));
}

TEST_F(SoundManagerTest, SwitchedOffSilencesEverythingUntilSwitchedOn) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/Menu.ogg", true);
    sound->stopBgm(20);
    frames(3);
    audio->log.clear();

    sound->setSoundValid(false);
    EXPECT_EQ(audio->log, (std::vector<std::string>{"stopAllEffects", "stopMusic release"}));
    EXPECT_EQ(audio->musicVolume(), 100.0f);

    audio->log.clear();
    EXPECT_EQ(sound->playSe("Sound/Se/Puni.ogg"), 0xFFFFFFFFu);
    sound->playBgm("Sound/Bgm/Menu.ogg", true);
    sound->resumeBgm();
    sound->stopSe(1);
    EXPECT_TRUE(audio->log.empty());
    EXPECT_FALSE(sound->isPlayBgm());
    sound->stopAllSe();  // the "all" calls act whatever the switch says
    EXPECT_EQ(audio->log, std::vector<std::string>{"stopAllEffects"});

    audio->log.clear();
    sound->setSoundValid(false);  // same value: nothing
    EXPECT_TRUE(audio->log.empty());
    sound->setSoundValid(true);
    EXPECT_NE(sound->playSe("Sound/Se/Puni.ogg"), 0xFFFFFFFFu);
}

TEST_F(SoundManagerTest, NullPathsAreIgnored) {
    EXPECT_EQ(sound->playSe(nullptr), 0xFFFFFFFFu);
    sound->playBgm(nullptr, true);
    sound->preloadSe(nullptr);
    sound->preloadBgm(nullptr);
    EXPECT_TRUE(audio->log.empty());
}

TEST(SoundManagerLifetime, EndsWithItsContext) {
    {
        engine::Context context;
        SoundManager::getInstance();
    }
    engine::Context next;
    SoundManager* fresh = SoundManager::getInstance();
    EXPECT_EQ(fresh->getBgmVolume(), 0.8f);
    fresh->playBgm("Sound/Bgm/Menu.ogg", true);  // reaches the live context's audio
    EXPECT_TRUE(next.audio().isMusicPlaying());
    auto& scheduler = next.get<engine::Scheduler>();
    EXPECT_TRUE(scheduler.isUpdateScheduled(fresh));
    SoundManager::deleteInstance();
    EXPECT_FALSE(scheduler.isUpdateScheduled(fresh));
    SoundManager::deleteInstance();  // twice is harmless
}

}  // namespace
