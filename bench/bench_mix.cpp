// How much of one core the mixer takes: 16 effects and streamed music, pulled in
// device-sized buffers, for one second of 48 kHz stereo. The headline is the
// worst case: every effect pitched, so every one is resampled.
//   bench_mix [resources-dir]
// Uses the game's own sounds when they are there, else the mixer's test tones.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Context.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path repo = fs::path(__FILE__).parent_path().parent_path();
    const fs::path resources = argc > 1 ? fs::path(argv[1]) : repo / "resources";

    std::string music;
    std::vector<std::string> effects;
    engine::Context context;
    if (fs::exists(resources / "Sound/Bgm/GamePlay.ogg")) {
        context.paths().assetRoot = resources.string();
        music = "Sound/Bgm/GamePlay.ogg";
        for (const char* se : {"Puni", "Ready", "Go", "End", "TimeCount", "TimeCountRed", "Result", "GameOver",
                               "RouletteMove", "RouletteStop"})
            effects.push_back(std::string("Sound/Se/") + se + ".ogg");
    } else {
        context.paths().assetRoot = (repo / "tests/fixtures/audio").string();
        music = "loop44k_mono.ogg";
        effects = {"tone48k_mono.ogg", "tone44k_stereo.ogg"};
    }

    // One second of 16 looping effects and the music; returns the mean seconds it
    // took over kSeconds seconds of audio.
    auto measure = [&](bool pitched, size_t& sounding) {
        engine::audio::Mixer mixer;
        mixer.setMusicVolume(100.0f);
        mixer.setEffectsVolume(100.0f);
        for (const std::string& e : effects) mixer.preloadEffect(e);
        mixer.playMusic(music, true);
        // Pitched: assorted ratios around 1, so every effect is resampled (the
        // worst case). Unpitched: as the game plays them (pitch 1).
        for (int i = 0; i < 16; ++i)
            mixer.playEffect(effects[size_t(i) % effects.size()], true, pitched ? 0.75f + 0.1f * float(i % 6) : 1.0f,
                             -1.0f + 2.0f * float(i) / 15.0f, 0.5f);
        constexpr size_t kBuffer = 512;  // a typical device buffer
        constexpr int kSeconds = 20;
        std::vector<float> out(2 * kBuffer);
        double total = 0;
        for (int s = 0; s < kSeconds; ++s) {
            const auto start = std::chrono::steady_clock::now();
            for (size_t done = 0; done < size_t(engine::audio::Mixer::kRate); done += kBuffer)
                mixer.pull(out.data(), std::min(kBuffer, size_t(engine::audio::Mixer::kRate) - done));
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        sounding = mixer.soundingEffects();
        return total / kSeconds;
    };

    size_t sounding = 0;
    const double plain = measure(false, sounding);
    const double pitched = measure(true, sounding);
    std::printf("voices: music + %zu effects; sounds from %s\n", sounding, context.paths().assetRoot.c_str());
    std::printf("one second of audio, effects at pitch 1: %.3f ms (%.3f %% of one core)\n", plain * 1e3, plain * 100);
    std::printf("one second of audio, effects pitched: %.3f ms\n", pitched * 1e3);
    std::printf("mix: %.3f %% of one core\n", pitched * 100.0);
    return 0;
}
