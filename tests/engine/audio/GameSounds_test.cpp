// The game's own sound files: each decodes, effects are short, and every music
// piece is a 15 to 40 second loop whose seam is no rougher than the music itself.
#include <gtest/gtest.h>

#include "engine/audio/SoundData.h"
#include "MixerTestKit.h"

using namespace mixertest;

namespace {

std::shared_ptr<const engine::audio::SoundData> load(const std::string& relative) {
    engine::audio::FileBytes bytes;
    std::string why;
    if (!engine::audio::readSoundFile(testsupport::resourcesDir() + "/" + relative, bytes, why)) {
        ADD_FAILURE() << relative << ": " << why;
        return nullptr;
    }
    auto data = engine::audio::decodeSound(bytes, why);
    EXPECT_TRUE(data) << relative << ": " << why;
    return data;
}

TEST(GameSounds, EffectsDecodeAndAreShort) {
    for (const char* name : {"End", "Go", "Ready", "Puni", "RouletteMove", "RouletteStop", "TimeCount", "TimeCountRed",
                             "Result", "GameOver"}) {
        auto d = load(std::string("Sound/Se/") + name + ".ogg");
        if (!d) continue;
        EXPECT_TRUE(d->rate == 44100 || d->rate == 48000) << name;
        EXPECT_LT(double(d->frames()) / d->rate, 3.0) << name;
    }
    // Played on every frame of the hard roulette: it must be over within a few frames.
    if (auto move = load("Sound/Se/RouletteMove.ogg")) {
        EXPECT_LT(double(move->frames()) / move->rate, 0.1);
    }
}

class GameMusic : public ::testing::TestWithParam<const char*> {};

TEST_P(GameMusic, LoopsSeamlessly) {
    const std::string path = std::string("Sound/Bgm/") + GetParam() + ".ogg";
    auto d = load(path);
    ASSERT_TRUE(d);
    const double seconds = double(d->frames()) / d->rate;
    EXPECT_GE(seconds, 15.0);
    EXPECT_LE(seconds, 40.0);

    engine::Context context;
    context.paths().assetRoot = testsupport::resourcesDir();
    engine::audio::Mixer mixer;
    mixer.playMusic(path, true);
    const size_t pass = size_t(double(d->frames()) * engine::audio::Mixer::kRate / d->rate + 0.5);
    const Pulled p = pull(mixer, pass + 4800, 1024);
    for (int ch = 0; ch < 2; ++ch) {
        // The seam may be as rough as the music's roughest thousandth of steps, no more:
        // a tail cut off at the end or a gap would jump well past that.
        std::vector<float> steps;
        for (size_t i = 1; i < pass - 100; ++i) steps.push_back(std::fabs(p.at(i, ch) - p.at(i - 1, ch)));
        auto rough = steps.begin() + ptrdiff_t(steps.size() * 999 / 1000);
        std::nth_element(steps.begin(), rough, steps.end());
        EXPECT_LE(largestStep(p, ch, pass - 100, pass + 100), *rough) << "channel " << ch;
        EXPECT_GT(peak(p, ch, pass - 4800, pass + 4800), 0.01f) << "no silent gap around the seam";
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, GameMusic, ::testing::Values("Menu", "GamePlay", "Endless", "Roulette"));

}  // namespace
