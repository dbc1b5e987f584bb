// Decoding of Ogg Vorbis sound files into what the mixer plays: whole effects as
// float frames, and the file bytes that a music stream decodes from. Never touches
// the output thread; everything here runs on the caller's thread and may allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

using FileBytes = std::vector<unsigned char>;

// A whole decoded sound: interleaved float frames at the file's own rate, one or
// two channels (files with more keep their first two).
struct SoundData {
    int channels = 1;
    int rate = 48000;
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// A sound file is read whole (effects are decoded at once, music streams from the
// bytes); ten minutes of high-quality Vorbis stay well below this.
constexpr std::size_t kMaxSoundFileBytes = std::size_t(64) << 20;

// Reads a whole sound file through the engine's file reader; false with a reason
// when it cannot.
bool readSoundFile(const std::string& path, FileBytes& out, std::string& error);

// Decodes Ogg Vorbis bytes; null with a reason for anything that is not a
// playable, non-empty Vorbis stream.
std::shared_ptr<const SoundData> decodeSound(const FileBytes& bytes, std::string& error);

// Words for a decoder error code, for the log.
std::string vorbisErrorText(int code);

}  // namespace engine::audio
