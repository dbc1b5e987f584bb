#include "tools/assetgen/sounds/Fixtures.h"

#include <cmath>
#include <cstdio>

#include "tools/assetgen/sounds/OggWriter.h"

namespace sounds {

namespace {

struct Tone {
    const char* file;
    int rate, channels, frames;
    double hz;
    float left, right;  // amplitudes
};

// Cosines start at a crest, where the signal's step is smallest, so a loop seam
// that jumps would stand out from the signal's own steps. Every length is a whole
// number of periods.
const Tone kTones[] = {
    {"tone48k_mono.ogg", 48000, 1, 48000, 480.0, 0.5f, 0.5f},
    {"tone44k_stereo.ogg", 44100, 2, 22050, 441.0, 0.5f, 0.25f},
    {"loop48k_stereo.ogg", 48000, 2, 24000, 480.0, 0.5f, 0.3f},
    {"loop44k_mono.ogg", 44100, 1, 44100, 441.0, 0.5f, 0.5f},
};

}  // namespace

bool writeFixtures(const std::string& dir) {
    for (const Tone& t : kTones) {
        Pcm pcm;
        pcm.rate = t.rate;
        pcm.channels = t.channels;
        pcm.samples.resize(size_t(t.frames) * size_t(t.channels));
        for (int i = 0; i < t.frames; ++i) {
            const float c = float(std::cos(2.0 * M_PI * t.hz * i / t.rate));
            pcm.samples[size_t(i) * size_t(t.channels)] = t.left * c;
            if (t.channels == 2) pcm.samples[size_t(i) * 2 + 1] = t.right * c;
        }
        std::vector<unsigned char> bytes;
        std::string error;
        if (!encodeOgg(pcm, 0.6f, bytes, error) || !writeFile(dir + "/" + t.file, bytes, error)) {
            std::fprintf(stderr, "assetgen_sounds: %s: %s\n", t.file, error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace sounds
