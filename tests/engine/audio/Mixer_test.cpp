/*
 * Plays small tone files through a mixer, pulls the output as a device would and measures the
 * samples: peaks, steps between neighbours, sounding length and zero crossings. Sound advances
 * only as frames are pulled, so a frame index in a result is an exact moment and most checks need
 * no clock. Each test builds its own Fixture, which leaves no voice, volume or cached file to the
 * next. Variants of one rule sit in tables that feed parameterised tests. Only the last test pulls
 * from a second thread, to overlap the game's calls with the device's.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "engine/platform/Log.h"
#include "MixerTestKit.h"

using namespace mixertest;

namespace {

// Frames per second of output, whatever the rate of the source file, so kSecond / 2 pulls half a
// second.
constexpr size_t kSecond = engine::audio::Mixer::kRate;

// ---- levels --------------------------------------------------------------

struct LevelCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    bool music;
    const char* file;
    // Volume and gain count as full from 1 upwards, so 95 and 100 sound like 1. Gain and pan reach
    // only effects; the music rows carry neutral values for them.
    float volume, gain, pan;
    // Pan turns down only the side it moves away from: half right leaves the right at 0.5 and
    // halves the left to 0.25.
    float left, right;  // expected peaks
};

class MixerLevel : public ::testing::TestWithParam<LevelCase> {};

// The fixtures' amplitudes: mono 0.5; stereo loop 0.5 left, 0.3 right.
const LevelCase kLevels[] = {
    {"effect_full", false, "tone48k_mono.ogg", 1.0f, 1.0f, 0.0f, 0.5f, 0.5f},
    {"effect_half_volume", false, "tone48k_mono.ogg", 0.5f, 1.0f, 0.0f, 0.25f, 0.25f},
    {"effect_volume_100_is_full", false, "tone48k_mono.ogg", 100.0f, 1.0f, 0.0f, 0.5f, 0.5f},
    {"effect_volume_0_is_silent", false, "tone48k_mono.ogg", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {"effect_gain_times_volume", false, "tone48k_mono.ogg", 0.5f, 0.5f, 0.0f, 0.125f, 0.125f},
    {"effect_gain_above_1_is_full", false, "tone48k_mono.ogg", 1.0f, 3.0f, 0.0f, 0.5f, 0.5f},
    {"effect_pan_left", false, "tone48k_mono.ogg", 1.0f, 1.0f, -1.0f, 0.5f, 0.0f},
    {"effect_pan_half_right", false, "tone48k_mono.ogg", 1.0f, 1.0f, 0.5f, 0.25f, 0.5f},
    {"effect_44k_stereo_resampled", false, "tone44k_stereo.ogg", 1.0f, 1.0f, 0.0f, 0.5f, 0.25f},
    {"music_full", true, "loop48k_stereo.ogg", 1.0f, 1.0f, 0.0f, 0.5f, 0.3f},
    {"music_volume_95_is_full", true, "loop48k_stereo.ogg", 95.0f, 1.0f, 0.0f, 0.5f, 0.3f},
    {"music_quarter_volume", true, "loop48k_stereo.ogg", 0.25f, 1.0f, 0.0f, 0.125f, 0.075f},
};

// The left and right peaks are checked apart, since pan and the stereo files make them differ.
TEST_P(MixerLevel, ToneHasTheExpectedPeak) {
    const LevelCase& c = GetParam();
    Fixture f;
    if (c.music) {
        f.mixer.setMusicVolume(c.volume);
        f.mixer.playMusic(c.file, true);
    } else {
        f.mixer.setEffectsVolume(c.volume);
        f.mixer.playEffect(c.file, false, 1.0f, c.pan, c.gain);
    }
    const Pulled p = pull(f.mixer, kSecond / 2);
    // Skip the codec's first block; the tone is steady after it. Vorbis codes the
    // fixtures' tones to within about 2 %, well apart from the next case's level.
    EXPECT_NEAR(peak(p, 0, 2000), c.left, 0.02f);
    EXPECT_NEAR(peak(p, 1, 2000), c.right, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// A fade calls setMusicVolume repeatedly, and a gain that jumped between two samples would be
// heard as a click each time.
TEST(Mixer, VolumeChangeRampsOverOneBlockInsteadOfStepping) {
    Fixture f;
    f.mixer.playMusic("loop48k_stereo.ogg", true);
    Pulled p = pull(f.mixer, 4800);
    // The tone's own steepest step is the yardstick, taken after the codec's first block.
    const float ownStep = largestStep(p, 0, 2000, 4800);
    f.mixer.setMusicVolume(0.0f);  // the last frame of a fade
    p.append(pull(f.mixer, 1024));
    // The window opens 100 frames before the change at 4800, so the join itself is measured. A
    // ramp bends the wave most at its crests, where a sine hardly moves, so the largest step
    // should not grow; a cut straight to zero could jump by up to 0.5.
    EXPECT_LE(largestStep(p, 0, 4700, p.frames()), ownStep + 1e-4f);
    // A block is 256 frames, so the ramp has ended by frame 5056 and everything after it must be
    // exactly zero.
    EXPECT_EQ(peak(p, 0, 4800 + 256), 0.0f) << "silent after one block";
}

// Four equal tones of 0.5 started together add up to 2.0, twice what the output can hold.
TEST(Mixer, ASumPastFullScaleIsTurnedDownNotClipped) {
    Fixture f;
    for (int i = 0; i < 4; ++i) f.mixer.playEffect("tone48k_mono.ogg", true, 1.0f, 0.0f, 1.0f);  // 2.0 in phase
    const Pulled loud = pull(f.mixer, kSecond / 2);
    EXPECT_LE(peak(loud, 0), 1.0f);
    // The other bound: the sum must not be turned down further than it needs.
    EXPECT_GT(peak(loud, 0, 2000), 0.9f);
    // Clipping flattens the crests into runs of full-scale samples; a turned-down
    // sine touches its crest for a sample or two.
    size_t run = 0, longest = 0;
    for (size_t i = 0; i < loud.frames(); ++i) {
        // Counts neighbouring samples near full scale and starts again at the first lower one. A
        // 480 Hz tone has 100 samples a period at 48 kHz; clipped from 2.0 to 1.0 it would stay
        // flat for a third of that, about 33 in a row.
        run = std::fabs(loud.at(i, 0)) >= 0.995f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 3u);
    // Once the sum fits again the level comes back.
    f.mixer.stopAllEffects();
    // One tone of 0.5 fits with no turning down, so any loss of level left here is the limiter's.
    f.mixer.playEffect("tone48k_mono.ogg", true, 1.0f, 0.0f, 1.0f);
    const Pulled after = pull(f.mixer, kSecond);
    // Looks only at the last 4800 frames of the second, which gives the level time to recover
    // without fixing how long it may take.
    EXPECT_NEAR(peak(after, 0, kSecond - 4800), 0.5f, 0.02f);
}

// ---- pause and resume ----------------------------------------------------

enum class Pause { EffectById, AllEffects, Music };

class MixerPause : public ::testing::TestWithParam<Pause> {};

// Whatever is paused, the sound heard around the pause is the uninterrupted sound
// with silence cut in: resume goes on from the very frame it stopped at.
TEST_P(MixerPause, KeepsThePositionAndResumeGoesOn) {
    const Pause kind = GetParam();
    // Starts the same sound as music or as an effect. Music has no id, so 0u stands in, typed to
    // match the unsigned that playEffect returns, as a lambda's returns must agree.
    auto start = [&](Fixture& f) {
        if (kind == Pause::Music) {
            f.mixer.playMusic("tone44k_stereo.ogg", false);
            return 0u;
        }
        return f.mixer.playEffect("tone44k_stereo.ogg", false, 1.0f, 0.0f, 1.0f);
    };
    // A second mixer plays the same sound without a pause and gives the samples to compare with.
    Fixture reference;
    start(reference);
    const Pulled whole = pull(reference.mixer, 3000, 700);

    Fixture f;
    const unsigned id = start(f);
    // 1234 is no multiple of 700, so the pause comes after a short pull of 534 frames. From there
    // on the two mixers are pulled in different pieces, and the result must not depend on that.
    Pulled heard = pull(f.mixer, 1234, 700);
    switch (kind) {
        case Pause::EffectById: f.mixer.pauseEffect(id); break;
        case Pause::AllEffects: f.mixer.pauseAllEffects(); break;
        case Pause::Music: f.mixer.pauseMusic(); break;
    }
    if (kind == Pause::Music) {
        // Paused music counts as not playing.
        EXPECT_FALSE(f.mixer.isMusicPlaying());
    }
    // These 900 frames are checked and thrown away. Leaving them out of heard is what lets the two
    // halves line up with the unbroken sound.
    EXPECT_TRUE(silent(pull(f.mixer, 900)));
    switch (kind) {
        case Pause::EffectById: f.mixer.resumeEffect(id); break;
        case Pause::AllEffects: f.mixer.resumeAllEffects(); break;
        case Pause::Music: f.mixer.resumeMusic(); break;
    }
    heard.append(pull(f.mixer, 3000 - 1234, 700));
    ASSERT_EQ(heard.s.size(), whole.s.size());
    // Stops at the first differing sample, because one slip in position would make nearly all the
    // later ones differ as well.
    for (size_t i = 0; i < whole.s.size(); ++i) ASSERT_FLOAT_EQ(heard.s[i], whole.s[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MixerPause, ::testing::Values(Pause::EffectById, Pause::AllEffects, Pause::Music));

// ---- music loops ---------------------------------------------------------

struct LoopCase {
    const char* name;
    const char* file;
    size_t lengthOut;  // one pass in output frames
};

class MixerLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MixerLoop, WrapsWithNoJumpLargerThanTheSignalsOwnSteps) {
    const LoopCase& c = GetParam();
    Fixture f;
    f.mixer.playMusic(c.file, true);
    // The 500 frames past the third pass leave room for the 300 measured after the last seam.
    // Chunks of 777 put every seam inside a buffer rather than at its edge.
    const Pulled p = pull(f.mixer, 3 * c.lengthOut + 500, 777);
    EXPECT_TRUE(f.mixer.isMusicPlaying());
    for (int ch = 0; ch < 2; ++ch) {
        // Leaves out 2000 frames at either end of the first pass, so that a rough seam cannot
        // raise the limit it is judged by.
        const float own = largestStep(p, ch, 2000, c.lengthOut - 2000);
        for (size_t seam : {c.lengthOut, 2 * c.lengthOut, 3 * c.lengthOut}) {
            EXPECT_LE(largestStep(p, ch, seam - 300, seam + 300), own * 1.02f) << "seam at " << seam;
            // No gap: the tone is at full swing right across the seam.
            EXPECT_GT(peak(p, ch, seam - 20, seam + 20), 0.9f * peak(p, ch, 2000, 4000));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MixerLoop,
                         ::testing::Values(LoopCase{"stereo_48k", "loop48k_stereo.ogg", 24000},
                                           LoopCase{"mono_44k_resampled", "loop44k_mono.ogg", 48000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, MusicThatDoesNotLoopEndsAndSaysSo) {
    Fixture f;
    f.mixer.playMusic("loop48k_stereo.ogg", false);
    // Longer than the 24000 frames of the piece, so the end falls inside the pull.
    const Pulled p = pull(f.mixer, 30000);
    EXPECT_NEAR(double(soundingLength(p)), 24000.0, 2.0);
    EXPECT_FALSE(f.mixer.isMusicPlaying());
}

// ---- stopping ------------------------------------------------------------

TEST(Mixer, StopAllSilencesAtOnce) {
    Fixture f;
    // All three loop, so the silence checked later cannot come from a sound that simply ended.
    for (const char* file : {"tone48k_mono.ogg", "tone44k_stereo.ogg", "tone48k_mono.ogg"})
        f.mixer.playEffect(file, true, 1.0f, 0.0f, 1.0f);
    // Each tone alone peaks at about 0.5 on the left, so a higher peak shows that they sound
    // together.
    EXPECT_GT(peak(pull(f.mixer, 3000), 0), 0.5f);
    f.mixer.stopAllEffects();
    EXPECT_TRUE(silent(pull(f.mixer, 2000)));
    // The voices must be gone, not merely muted.
    EXPECT_EQ(f.mixer.soundingEffects(), 0u);
}

TEST(Mixer, StopOneEffectLeavesTheOthers) {
    Fixture f;
    // Panned hard to opposite sides, each effect has a channel to itself and can be judged alone.
    const unsigned a = f.mixer.playEffect("tone48k_mono.ogg", true, 1.0f, -1.0f, 1.0f);  // left
    f.mixer.playEffect("tone48k_mono.ogg", true, 1.0f, 1.0f, 1.0f);                      // right
    f.mixer.stopEffect(a);
    const Pulled p = pull(f.mixer, 3000);
    // The effect was stopped before the first pull, so not one sample of it may come out.
    EXPECT_EQ(peak(p, 0), 0.0f);
    EXPECT_NEAR(peak(p, 1, 2000), 0.5f, 0.01f);
}

TEST(Mixer, StoppingMusicSilencesAtOnceAndReleasesItsData) {
    Fixture f;
    f.mixer.playMusic("loop48k_stereo.ogg", true);
    pull(f.mixer, 2000);
    // With false the music stops but its data stays in memory; the call with true below gives the
    // data up as well.
    f.mixer.stopMusic(false);
    EXPECT_TRUE(silent(pull(f.mixer, 1000)));
    EXPECT_FALSE(f.mixer.isMusicPlaying());
    EXPECT_TRUE(f.mixer.holdsMusicData()) << "kept for a quick restart";
    f.mixer.playMusic("loop48k_stereo.ogg", true);
    EXPECT_TRUE(f.mixer.isMusicPlaying());
    f.mixer.stopMusic(true);
    EXPECT_FALSE(f.mixer.holdsMusicData());
}

TEST(Mixer, EffectsAreDecodedOnceAndKeptByPath) {
    Fixture f;
    f.mixer.preloadEffect("tone48k_mono.ogg");
    f.mixer.playEffect("tone44k_stereo.ogg", false, 1.0f, 0.0f, 1.0f);  // the first play loads it
    f.mixer.stopAllEffects();
    // Stopping the voices does not empty the cache, and a preload and a first play each add one
    // entry.
    EXPECT_EQ(f.mixer.cachedEffects(), 2u);
    // With the files out of reach both still play: nothing is read again.
    f.context.paths().assetRoot = testsupport::makeTempDir("mixer-empty");
    for (const char* file : {"tone48k_mono.ogg", "tone44k_stereo.ogg"}) {
        f.mixer.playEffect(file, false, 1.0f, 0.0f, 1.0f);
        EXPECT_GT(peak(pull(f.mixer, 4000), 0, 2000), 0.45f) << file;
        f.mixer.stopAllEffects();
    }
    EXPECT_EQ(f.mixer.cachedEffects(), 2u);
}

TEST(Mixer, TheOldestEffectGivesWayWhenTooManySound) {
    Fixture f;
    const size_t cap = engine::audio::Mixer::kMaxVoices;
    unsigned last = 0;
    // The tones loop and nothing is pulled in between, so no voice ends by itself and the last six
    // plays each have to push one out.
    for (size_t i = 0; i < cap + 6; ++i) last = f.mixer.playEffect("tone48k_mono.ogg", true, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(f.mixer.soundingEffects(), cap);
    // Stopping by id lowers the count only if that voice is still sounding, which it would not be
    // had the newest been turned away.
    f.mixer.stopEffect(last);  // the newest was kept
    EXPECT_EQ(f.mixer.soundingEffects(), cap - 1);
}

// ---- pitch and rate ------------------------------------------------------

struct PitchCase {
    const char* name;
    const char* file;
    float pitch;
    // The source length in output frames divided by the pitch: 48000 at pitch 2 gives 24000.
    size_t length;  // output frames
    // Twice the tone's frequency times the pitch, over a quarter second: 480 Hz at pitch 2 gives
    // 1920 / 4 = 480. For 441 Hz it is 220.5, which the tolerance of one absorbs.
    int crossings;  // zero crossings of the tone in its first 0.25 s of output
};

class MixerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MixerPitch, ScalesLengthAndFrequency) {
    const PitchCase& c = GetParam();
    Fixture f;
    f.mixer.playEffect(c.file, false, c.pitch, 0.0f, 1.0f);
    // 97000 frames, just past the longest case of 96000, so every sound ends within the pull and
    // its voice is released.
    const Pulled p = pull(f.mixer, 2 * kSecond + 1000);
    EXPECT_NEAR(double(soundingLength(p)), double(c.length), 2.0);
    EXPECT_NEAR(zeroCrossings(p, 0, 0, kSecond / 4), c.crossings, 1);
    EXPECT_EQ(f.mixer.soundingEffects(), 0u);
}

// 480 Hz crosses zero 960 times a second; 441 Hz 882 times.
INSTANTIATE_TEST_SUITE_P(Cases, MixerPitch,
                         ::testing::Values(PitchCase{"pitch_1", "tone48k_mono.ogg", 1.0f, 48000, 240},
                                           PitchCase{"pitch_2_halves", "tone48k_mono.ogg", 2.0f, 24000, 480},
                                           PitchCase{"pitch_half_doubles", "tone48k_mono.ogg", 0.5f, 96000, 120},
                                           PitchCase{"rate_44k_to_48k", "tone44k_stereo.ogg", 1.0f, 24000, 220}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- sounds that cannot be played ----------------------------------------

// Damaged copies of a good file, made at test time: the decoder trusts its input,
// so each must be turned away before it is decoded.
struct BrokenCase {
    const char* name;
    const char* why;  // expected in the report
    // Null means that no file is written and the path names one that does not exist.
    void (*damage)(engine::audio::FileBytes&);
};

// The not_ogg text begins with the real Ogg signature, so checking the first four bytes alone
// would let it through. XOR with a non-zero value is sure to change the byte, and Ogg pages carry
// a checksum that shows it.
const BrokenCase kBroken[] = {
    {"missing", "cannot open", nullptr},
    {"empty", "empty", [](engine::audio::FileBytes& b) { b.clear(); }},
    {"not_ogg", "not an Ogg file",
     [](engine::audio::FileBytes& b) {
         const std::string text = "OggS but not really a Vorbis stream";
         b.assign(text.begin(), text.end());
     }},
    {"byte_flipped", "damaged", [](engine::audio::FileBytes& b) { b[b.size() / 2] ^= 0x5a; }},
    {"cut_mid_page", "truncated", [](engine::audio::FileBytes& b) { b.resize(b.size() - 100); }},
};

class MixerBroken : public ::testing::TestWithParam<BrokenCase> {};

// Runs a broken file through the calls a game would make. Five of them, three for effects and two
// for music, ask for the same file, yet only one error may be logged.
TEST_P(MixerBroken, IsReportedOnceWithItsPathAndPlaysNothing) {
    const BrokenCase& c = GetParam();
    std::string path = "Sound/Se/NoSuch.ogg";
    if (c.damage) {
        engine::audio::FileBytes bytes;
        std::string why;
        ASSERT_TRUE(engine::audio::readSoundFile(testsupport::sourceDir() + "/tests/fixtures/audio/tone48k_mono.ogg",
                                                 bytes, why));
        c.damage(bytes);
        path = testsupport::makeTempDir("mixer") + "/" + c.name + ".ogg";
        // Binary mode keeps newline bytes from being translated, and the temporary stream closes
        // at the end of the statement, before the mixer opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    engine::log::resetOnce();
    std::vector<std::string> errors;
    // The sink writes to a local vector, so it must be replaced before the test returns. The
    // ASSERT after this comes only once the old sink is back, since a failing one returns at once.
    auto previous = engine::log::setSink([&](engine::log::Level level, const std::string&, const std::string& m) {
        if (level == engine::log::Level::Error) errors.push_back(m);
    });
    Fixture f;
    f.mixer.preloadEffect(path);
    const unsigned a = f.mixer.playEffect(path, false, 1.0f, 0.0f, 1.0f);
    const unsigned b = f.mixer.playEffect(path, true, 1.0f, 0.0f, 1.0f);
    // A play that fails still hands out an id of its own, which the game may go on using; the
    // pause, resume and stop calls below must then do nothing harmful.
    EXPECT_NE(a, b);
    EXPECT_NE(b, 0xFFFFFFFFu);
    f.mixer.pauseEffect(a);
    f.mixer.resumeEffect(a);
    f.mixer.stopEffect(b);
    f.mixer.preloadMusic(path);
    f.mixer.playMusic(path, true);
    EXPECT_FALSE(f.mixer.isMusicPlaying());
    EXPECT_TRUE(silent(pull(f.mixer, 2000)));
    f.mixer.stopMusic(true);
    engine::log::setSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Files, MixerBroken, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, ABrokenPieceStopsTheOneBefore) {
    Fixture f;
    f.mixer.playMusic("loop48k_stereo.ogg", true);
    // The load fails, but the request to change the music still counts: the old piece must not
    // play on.
    f.mixer.playMusic("Sound/Bgm/NoSuch.ogg", true);
    EXPECT_FALSE(f.mixer.isMusicPlaying());
    EXPECT_TRUE(silent(pull(f.mixer, 1000)));
}

}  // namespace

namespace {

// The device pulls from its own thread while the game starts and stops sounds; run
// under the sanitizers this catches a stream or voice freed under the puller.
TEST(Mixer, GameCallsWhileTheDevicePulls) {
    // Declared before the thread, which is joined below, so the mixer outlives every pull.
    Fixture f;
    std::atomic<bool> stop{false};
    std::atomic<size_t> pulls{0};
    // Stands in for the audio device: pulls 512 frames at a time until told to stop, and counts
    // the pulls so the main thread can tell that it is running.
    std::thread device([&] {
        std::vector<float> buffer(2 * 512);
        while (!stop) {
            f.mixer.pull(buffer.data(), 512);
            ++pulls;
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // a device waits between buffers
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Switching files on every round replaces the stream the other thread may be reading at
        // that moment.
        f.mixer.playMusic(i % 2 ? "loop48k_stereo.ogg" : "loop44k_mono.ogg", true);
        const unsigned id = f.mixer.playEffect("tone44k_stereo.ogg", i % 3 == 0, 1.0f + float(i % 4), 0.0f, 1.0f);
        f.mixer.setMusicVolume(float(i % 5) / 4.0f);
        if (i % 7 == 0) f.mixer.stopAllEffects();
        // The different intervals mix the calls in changing ways. When i is 35, for example, all
        // effects have just been stopped, so this id names a voice that is already gone.
        if (i % 5 == 0) f.mixer.stopEffect(id);
        if (i % 11 == 0) f.mixer.stopMusic(true);
    }
    while (pulls < 20) std::this_thread::yield();
    // Reached only after at least 20 pulls, so the thread has really run. It has to be joined
    // before the test ends, because destroying a joinable std::thread terminates the program.
    stop = true;
    device.join();
    // No sample is checked: the test passes by finishing without a crash, a hang or a sanitizer
    // report.
    SUCCEED();
}

}  // namespace
