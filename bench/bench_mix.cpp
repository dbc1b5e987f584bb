// How much of one core the mixer takes: 16 effects and streamed music, pulled in
// device-sized buffers, for one second of 48 kHz stereo.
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

    engine::audio::Mixer mixer;
    mixer.setMusicVolume(100.0f);
    mixer.setEffectsVolume(100.0f);
    for (const std::string& e : effects) mixer.preloadEffect(e);
    mixer.playMusic(music, true);
    // Looping effects at assorted pitches and pans, so all 16 sound for the whole
    // second and most of them need resampling.
    for (int i = 0; i < 16; ++i)
        mixer.playEffect(effects[size_t(i) % effects.size()], true, 0.75f + 0.1f * float(i % 6),
                         -1.0f + 2.0f * float(i) / 15.0f, 0.5f);

    constexpr size_t kBuffer = 512;  // a typical device buffer
    constexpr int kSeconds = 20;
    std::vector<float> out(2 * kBuffer);
    double best = 1e9, total = 0;
    for (int s = 0; s < kSeconds; ++s) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t done = 0; done < size_t(engine::audio::Mixer::kRate); done += kBuffer)
            mixer.pull(out.data(), std::min(kBuffer, size_t(engine::audio::Mixer::kRate) - done));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, took);
        total += took;
    }
    std::printf("voices: music + %zu effects; sounds from %s\n", mixer.soundingEffects(),
                context.paths().assetRoot.c_str());
    std::printf("one second of audio: best %.3f ms, mean %.3f ms over %d seconds\n", best * 1e3,
                total / kSeconds * 1e3, kSeconds);
    std::printf("mix: %.3f %% of one core\n", total / kSeconds * 100.0);
    return 0;
}
