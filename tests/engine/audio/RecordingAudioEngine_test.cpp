/*
 * Drives an audio engine that logs what it is asked to do, then checks the log, the state it
 * reports and the observer it notifies. A changing call becomes one AudioCall entry, kept in call
 * order, whose bit mask `fields` tells which of its values apply. Whether music plays and how loud
 * things are follows from the same calls, so queries give consistent answers.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::audio::AudioCall;
using engine::audio::RecordingAudioEngine;
using ::testing::ElementsAre;

TEST(RecordingAudioEngine, RecordsEveryChangingCallInOrderUnderItsLogName) {
    RecordingAudioEngine a;
    a.preloadMusic("Sound/Bgm/Menu.ogg");
    a.playMusic("Sound/Bgm/Menu.ogg", true);
    a.pauseMusic();
    a.resumeMusic();
    a.setMusicVolume(95.0f);
    a.stopMusic(true);
    a.preloadEffect("Sound/Se/Puni.ogg");
    const unsigned id = a.playEffect("Sound/Se/Puni.ogg", false, 1.5f, -0.25f, 0.5f);
    a.pauseEffect(id);
    a.resumeEffect(id);
    a.stopEffect(id);
    a.pauseAllEffects();
    a.resumeAllEffects();
    a.stopAllEffects();
    a.setEffectsVolume(0.0f);
    // Queries leave no trace.
    (void)a.isMusicPlaying();
    (void)a.musicVolume();
    (void)a.effectsVolume();

    // The volume setters are logged as musicVolume and effectVolume, not under their method names.
    // The getters called just above add no entry.
    EXPECT_THAT(a.ops(),
                ElementsAre("preloadMusic", "playMusic", "pauseMusic", "resumeMusic", "musicVolume", "stopMusic",
                            "preloadEffect", "playEffect", "pauseEffect", "resumeEffect", "stopEffect",
                            "pauseAllEffects", "resumeAllEffects", "stopAllEffects", "effectVolume"));
    const auto& c = a.calls();
    EXPECT_EQ(c[1].path, "Sound/Bgm/Menu.ogg");
    EXPECT_TRUE(c[1].loop);
    EXPECT_EQ(c[1].fields, AudioCall::Path | AudioCall::Loop);
    EXPECT_FLOAT_EQ(c[4].value, 95.0f);
    EXPECT_TRUE(c[5].release);
    const AudioCall& play = c[7];
    // The effect was played with loop false, and the mask then has no Loop bit; describe()
    // likewise prints no loop item.
    EXPECT_EQ(play.fields, AudioCall::Path | AudioCall::Pitch | AudioCall::Pan | AudioCall::Gain | AudioCall::Id);
    EXPECT_FLOAT_EQ(play.pitch, 1.5f);
    EXPECT_FLOAT_EQ(play.pan, -0.25f);
    EXPECT_FLOAT_EQ(play.gain, 0.5f);
    EXPECT_EQ(play.id, id);
    EXPECT_EQ(c[8].id, id);
    EXPECT_EQ(c[10].fields, AudioCall::Id);
    EXPECT_EQ(c[11].fields, 0u);
    EXPECT_EQ(RecordingAudioEngine::describe(play),
              "playEffect path=Sound/Se/Puni.ogg pitch=1.5 pan=-0.25 gain=0.5 id=" + std::to_string(id));
}

TEST(RecordingAudioEngine, KeepsTheNullEnginesState) {
    RecordingAudioEngine a;
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("m.ogg", true);
    EXPECT_TRUE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    a.stopMusic(true);
    EXPECT_FALSE(a.isMusicPlaying());

    a.setMusicVolume(0.25f);
    a.setEffectsVolume(100.0f);
    EXPECT_FLOAT_EQ(a.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(a.effectsVolume(), 100.0f);

    const unsigned first = a.playEffect("a.ogg", false, 1, 0, 1);
    const unsigned second = a.playEffect("missing.ogg", false, 1, 0, 1);
    EXPECT_GT(second, first);
    EXPECT_NE(first, 0xFFFFFFFFu);
}

TEST(RecordingAudioEngine, ObserverSeesEachCallAfterItIsRecorded) {
    RecordingAudioEngine a;
    std::vector<std::string> seen;
    // Reading the size inside the callback shows the order: it is already 1 for the first call, so
    // the entry is in the log before the observer runs.
    a.setObserver([&](const AudioCall& call) { seen.push_back(call.op + ":" + std::to_string(a.calls().size())); });
    a.playMusic("m.ogg", false);
    a.stopAllEffects();
    // An empty function removes the observer: the third call is still recorded, but `seen` stays
    // at two entries.
    a.setObserver({});
    a.stopMusic(false);
    EXPECT_THAT(seen, ElementsAre("playMusic:1", "stopAllEffects:2"));
    EXPECT_EQ(a.calls().size(), 3u);
}
