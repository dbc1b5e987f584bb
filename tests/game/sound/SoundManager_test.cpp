/*
 * Runs the sound manager against a recording audio engine and checks the calls that reach it,
 * above all those of the music fade. The fixture puts the recorder into a context, creates the
 * manager and empties the log, in that order, because creation already sets volumes. Tests then
 * call the manager and run whole engine frames, in which its scheduled update moves the fade on.
 * Results are read from the log, from the recorder's current volume and from the manager's own
 * fadeFrames and fadeCount.
 */
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Context.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scheduler.h"

namespace {

using engine::audio::AudioCall;
using engine::audio::RecordingAudioEngine;

// The music volumes set since the last clear, in order.
std::vector<float> musicVolumes(const RecordingAudioEngine& audio) {
    // Repeated equal values are kept, so the size tells how many times the volume was set.
    std::vector<float> out;
    for (const AudioCall& c : audio.calls())
        if (c.op == "musicVolume") out.push_back(c.value);
    return out;
}

// Every other recorded call, by name.
std::vector<std::string> otherOps(const RecordingAudioEngine& audio) {
    std::vector<std::string> out;
    for (const AudioCall& c : audio.calls())
        if (c.op != "musicVolume") out.push_back(c.op);
    return out;
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context takes ownership of the recorder; the raw pointer kept here is for reading
        // and is valid only as long as the context holds it.
        auto a = std::make_unique<RecordingAudioEngine>();
        audio = a.get();
        context.setAudio(std::move(a));
        sound = SoundManager::getInstance();
        audio->clearCalls();
    }
    // TearDown runs before the fixture's members are destroyed, so the manager goes while its
    // context still exists, and the next test gets a new one.
    void TearDown() override { SoundManager::deleteInstance(); }

    // Whole frames of the engine: the manager's update is scheduled there.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(engine::HeadlessDriver::kFrameTime);
    }

    engine::Context context;
    RecordingAudioEngine* audio = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, CreationSetsBothVolumesToPointEight) {
    // -1 means that no fade is running. fadeCount cannot tell, since it is 0 at the start of a
    // fade too.
    EXPECT_EQ(sound->fadeFrames, -1);
    EXPECT_EQ(sound->fadeCount, 0);
    EXPECT_TRUE(sound->soundValid);
    EXPECT_EQ(sound->getBgmVolume(), 0.8f);
    // This is the recorder's current state, which clearCalls in SetUp leaves in place.
    EXPECT_EQ(audio->musicVolume(), 0.8f);
    EXPECT_EQ(sound->getSeVolume(), 0.8f);
    EXPECT_EQ(SoundManager::getInstance(), sound);
}

struct FadeCase {
    const char* name;
    float volume;
};

// Both cases run on the same manager, so the second one also relies on the first fade having reset
// itself.
TEST_F(SoundManagerTest, TwentyFrameFadeStepsLinearlyToSilenceThenStopsOnFrame21) {
    for (FadeCase c : {FadeCase{"full", 100.0f}, FadeCase{"menu default", 0.8f}}) {
        sound->setBgmVolume(c.volume);
        sound->playBgm("Sound/Bgm/Menu.ogg", true);
        audio->clearCalls();

        sound->stopBgm(20);
        frames(20);
        std::vector<float> volumes = musicVolumes(*audio);
        ASSERT_EQ(volumes.size(), 20u) << c.name;
        for (int i = 1; i <= 20; ++i) {
            // The exact comparison depends on this order of operations, since another one could
            // round differently. At volume 100, frame 5 gives 0.75 * 100 = 75. The check with a
            // tolerance below states the same line in a second form.
            float want = (1.0f - static_cast<float>(i) / 20.0f) * c.volume;
            EXPECT_EQ(volumes[i - 1], want) << c.name << " frame " << i;
            EXPECT_NEAR(volumes[i - 1], c.volume * (20 - i) / 20, c.volume * 1e-6) << c.name;
        }
        EXPECT_EQ(volumes.back(), 0.0f);
        EXPECT_TRUE(sound->isPlayBgm()) << c.name << ": still playing, silent, on frame 20";
        EXPECT_TRUE(otherOps(*audio).empty());

        audio->clearCalls();
        // Silence and the stop are separate frames: frame 20 sets the volume to 0, and only this
        // one stops the music and puts the volume back.
        frames(1);
        EXPECT_FALSE(sound->isPlayBgm()) << c.name;
        ASSERT_EQ(otherOps(*audio), std::vector<std::string>{"stopMusic"});
        for (const AudioCall& call : audio->calls())
            if (call.op == "stopMusic") {
                EXPECT_TRUE(call.release);
            }
        EXPECT_EQ(audio->musicVolume(), c.volume) << c.name << ": ready for the next piece";
        EXPECT_EQ(sound->fadeFrames, -1);
        EXPECT_EQ(sound->fadeCount, 0);

        audio->clearCalls();
        frames(5);
        EXPECT_TRUE(audio->calls().empty()) << "no music, no steps";
    }
}

TEST_F(SoundManagerTest, StopAtOnceDuringAFadeRestoresTheVolume) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/Menu.ogg", true);
    sound->stopBgm(20);
    frames(7);
    // Seven of twenty frames leave (1 - 7/20) * 100 = 65.
    EXPECT_EQ(audio->musicVolume(), 65.0f);
    // Zero frames means stop now. The running fade has to be dropped and its volume undone, or the
    // next piece would play at 65.
    sound->stopBgm(0);
    EXPECT_FALSE(sound->isPlayBgm());
    EXPECT_EQ(audio->musicVolume(), 100.0f);
    EXPECT_EQ(sound->fadeFrames, -1);
}

TEST_F(SoundManagerTest, StopWithoutMusicChangesNothing) {
    sound->setBgmVolume(100.0f);
    audio->clearCalls();
    sound->stopBgm(20);
    // A fade armed with nothing playing would start to lower the piece begun on the next line.
    EXPECT_EQ(sound->fadeFrames, -1);
    sound->playBgm("Sound/Bgm/Game.ogg", true);
    frames(3);
    EXPECT_TRUE(musicVolumes(*audio).empty());
    EXPECT_EQ(audio->musicVolume(), 100.0f);
}

TEST_F(SoundManagerTest, FadeStandsStillWhileMusicIsPausedAndGoesOnAfter) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/Game.ogg", true);
    sound->stopBgm(20);
    frames(4);
    sound->pauseBgm();
    frames(10);
    // The ten paused frames are not counted, so the next one is the fifth: (1 - 5/20) * 100 = 75.
    // Had they counted, it would be the fifteenth and give 25.
    EXPECT_EQ(sound->fadeCount, 4);
    sound->resumeBgm();
    frames(1);
    EXPECT_EQ(audio->musicVolume(), 75.0f);
}

TEST_F(SoundManagerTest, NewMusicEndsARunningFadeAndItsStop) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/A.ogg", true);
    sound->stopBgm(20);
    frames(19);  // one frame before silence, as when the menu enters during the roulette's fade
    // 19/20 has no exact float value, so the result lies slightly off 5 and needs the tolerant
    // comparison.
    EXPECT_FLOAT_EQ(audio->musicVolume(), 5.0f);
    audio->clearCalls();
    sound->playBgm("Sound/Bgm/B.ogg", true);
    EXPECT_EQ(sound->fadeFrames, -1);
    EXPECT_EQ(sound->fadeCount, 0);
    EXPECT_EQ(musicVolumes(*audio), std::vector<float>{100.0f}) << "back at the set volume before it plays";
    EXPECT_EQ(otherOps(*audio), std::vector<std::string>{"playMusic"});
    audio->clearCalls();
    // Twice the length of the old fade, well past the frame on which its stop would have come.
    frames(40);
    EXPECT_TRUE(sound->isPlayBgm()) << "the old fade's stop never comes";
    EXPECT_TRUE(audio->calls().empty());
}

TEST_F(SoundManagerTest, ASecondStopStartsTheFadeOver) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/C.ogg", true);
    sound->stopBgm(4);
    frames(2);
    sound->stopBgm(4);
    EXPECT_EQ(sound->fadeCount, 0);
    frames(1);
    // The second stop counts from 0 again and from the set volume: (1 - 1/4) * 100 = 75. Going on
    // with the old count would give 25, and fading from the 50 already reached would give 37.5.
    EXPECT_EQ(audio->musicVolume(), 75.0f);
}

TEST_F(SoundManagerTest, EffectsPlayOnceAtUnitPitchAndGain) {
    unsigned id = sound->playSe("Sound/Se/Puni.ogg");
    // 0xFFFFFFFF is the id returned when nothing was played, as the switched-off and null path
    // tests show.
    EXPECT_NE(id, 0xFFFFFFFFu);
    const AudioCall& play = audio->calls().back();
    EXPECT_EQ(play.op, "playEffect");
    EXPECT_EQ(play.path, "Sound/Se/Puni.ogg");
    EXPECT_FALSE(play.loop);
    EXPECT_EQ(play.pitch, 1.0f);
    EXPECT_EQ(play.pan, 0.0f);
    EXPECT_EQ(play.gain, 1.0f);
    sound->stopSe(id);
    EXPECT_EQ(audio->calls().back().op, "stopEffect");
    EXPECT_EQ(audio->calls().back().id, id);
}

TEST_F(SoundManagerTest, SwitchedOffSilencesEverythingUntilSwitchedOn) {
    sound->setBgmVolume(100.0f);
    sound->playBgm("Sound/Bgm/Menu.ogg", true);
    sound->stopBgm(20);
    // Three frames bring the volume to 85, so the 100 expected after switching off shows that the
    // fade was undone too.
    frames(3);
    audio->clearCalls();

    sound->setSoundValid(false);
    EXPECT_EQ(otherOps(*audio), (std::vector<std::string>{"stopAllEffects", "stopMusic"}));
    EXPECT_EQ(audio->musicVolume(), 100.0f);

    audio->clearCalls();
    EXPECT_EQ(sound->playSe("Sound/Se/Puni.ogg"), 0xFFFFFFFFu);
    sound->playBgm("Sound/Bgm/Menu.ogg", true);
    sound->resumeBgm();
    sound->stopSe(1);
    sound->pauseSe(1);
    sound->resumeSe(1);
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_FALSE(sound->isPlayBgm());
    sound->stopAllSe();  // the "all" calls act whatever the switch says
    // Pausing the music still reaches the engine, while resumeBgm above did not.
    sound->pauseBgm();
    EXPECT_EQ(otherOps(*audio), (std::vector<std::string>{"stopAllEffects", "pauseMusic"}));

    audio->clearCalls();
    sound->setSoundValid(false);  // same value: nothing
    EXPECT_TRUE(audio->calls().empty());
    sound->setSoundValid(true);
    EXPECT_NE(sound->playSe("Sound/Se/Puni.ogg"), 0xFFFFFFFFu);
}

TEST_F(SoundManagerTest, NullPathsAreIgnored) {
    EXPECT_EQ(sound->playSe(nullptr), 0xFFFFFFFFu);
    sound->playBgm(nullptr, true);
    sound->preloadSe(nullptr);
    sound->preloadBgm(nullptr);
    EXPECT_TRUE(audio->calls().empty());
}

// A plain TEST, because the fixture would hold a context of its own and delete the manager itself.
TEST(SoundManagerLifetime, EndsWithItsContext) {
    {
        engine::Context context;
        // This manager is not deleted by hand; the end of the block ends its context. The next
        // getInstance must then give one that belongs to the new context.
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
    // The object is gone by now, so the pointer serves only as the key to look up and must not be
    // used to reach members.
    EXPECT_FALSE(scheduler.isUpdateScheduled(fresh));
    SoundManager::deleteInstance();  // twice is harmless
}

}  // namespace
