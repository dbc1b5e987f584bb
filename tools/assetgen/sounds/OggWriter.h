// Encodes float PCM to Ogg Vorbis bytes. The stream serial number is fixed and no
// time or random value enters the file, so the same samples give the same bytes.
#pragma once

#include <string>
#include <vector>

namespace sounds {

struct Pcm {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1

    size_t frames() const { return samples.size() / size_t(channels); }
};

// Quality is libvorbis's VBR scale (-0.1 .. 1.0). Returns false with a reason
// when the encoder refuses the settings.
bool encodeOgg(const Pcm& pcm, float quality, std::vector<unsigned char>& out, std::string& error);

// Writes bytes to a file, making its folder; false with a reason on failure.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);

}  // namespace sounds
