#include "tools/assetgen/sounds/GameSounds.h"

#include <cstdio>

#include "tools/assetgen/sounds/Effects.h"
#include "tools/assetgen/sounds/Music.h"

namespace sounds {

namespace {

// Effects are short and mono, so a higher quality costs little; music is long,
// stereo and soft, so a moderate one keeps each loop a few hundred kilobytes.
constexpr float kEffectQuality = 0.4f;
constexpr float kMusicQuality = 0.1f;

const char* const kEffects[] = {"End",          "Go",        "Ready",        "Puni",   "RouletteMove",
                                "RouletteStop", "TimeCount", "TimeCountRed", "Result", "GameOver"};
const char* const kMusic[] = {"Menu", "GamePlay", "Endless", "Roulette"};

bool write(const std::string& path, const Pcm& pcm, float quality) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (pcm.samples.empty()) error = "nothing rendered";
    if (!error.empty() || !encodeOgg(pcm, quality, bytes, error) || !writeFile(path, bytes, error)) {
        std::fprintf(stderr, "assetgen_sounds: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::printf("%s: %.2f s, %zu bytes\n", path.c_str(), double(pcm.frames()) / pcm.rate, bytes.size());
    return true;
}

}  // namespace

bool writeGameSounds(const std::string& resourcesDir) {
    bool ok = true;
    for (const char* name : kEffects)
        ok = write(resourcesDir + "/Sound/Se/" + name + ".ogg", renderEffect(name), kEffectQuality) && ok;
    for (const char* name : kMusic)
        ok = write(resourcesDir + "/Sound/Bgm/" + name + ".ogg", renderMusic(name), kMusicQuality) && ok;
    return ok;
}

}  // namespace sounds
