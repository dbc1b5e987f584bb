/*
 * Turns the bytes of an Ogg Vorbis file into one block of float frames. decodeSound() has the page
 * structure checked first, then opens the decoder, reads chunk by chunk until nothing more comes,
 * and trims the result to the stated length. The decoder is closed by hand, so each way out after
 * a successful open has to close it.
 */
#include "engine/audio/SoundData.h"

#include "engine/audio/OggPages.h"
#include "engine/platform/ReadFile.h"

#include <algorithm>
#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine::audio {

bool readSoundFile(const std::string& path, FileBytes& out, std::string& error) {
    // The cap is 67,108,864 bytes, well under INT_MAX, so a file within it also passes the size
    // test in decodeSound().
    return platform::readFile(path, kMaxSoundFileBytes, out, error);
}

std::string vorbisErrorText(int code) {
    // Most texts are worded to follow a file's name, as in "is truncated", and the reasons set
    // elsewhere here read the same way. Codes without a case keep their number in the text.
    switch (code) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_feature_not_supported: return "uses an unsupported Vorbis feature";
        case VORBIS_too_many_channels: return "has too many channels";
        case VORBIS_unexpected_eof: return "is truncated";
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream: return "is not a valid Vorbis stream";
        case VORBIS_missing_capture_pattern:
        case VORBIS_invalid_first_page:
        case VORBIS_invalid_stream_structure_version: return "is not an Ogg file";
        default: return "cannot be decoded (error " + std::to_string(code) + ")";
    }
}

std::shared_ptr<const SoundData> decodeSound(const FileBytes& bytes, std::string& error) {
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        error = bytes.empty() ? "is empty" : "is too large";
        return nullptr;
    }
    if (!checkOggPages(bytes, error)) return nullptr;
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, nullptr);
    if (!v) {
        error = vorbisErrorText(code);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    auto data = std::make_shared<SoundData>();
    data->channels = info.channels >= 2 ? 2 : 1;
    data->rate = int(info.sample_rate);
    if (info.sample_rate < 1000 || info.sample_rate > 384000) {
        stb_vorbis_close(v);
        error = "has an unusable sample rate " + std::to_string(info.sample_rate);
        return nullptr;
    }
    // Effects are held whole; a file that claims or decodes to more than this is
    // refused rather than allowed to take the memory.
    const size_t limit = size_t(info.sample_rate) * 600;
    const unsigned length = stb_vorbis_stream_length_in_samples(v);
    // Only a hint that saves regrowing: the stated length is capped at the limit before memory is
    // set aside for it, and the frames really decoded decide the size.
    if (length > 0) data->samples.reserve(std::min(size_t(length), limit) * size_t(data->channels));

    constexpr int kChunkFrames = 4096;
    std::vector<float> chunk(size_t(kChunkFrames) * size_t(data->channels));
    for (;;) {
        // The decoder takes the room as a count of floats but returns frames: a stereo chunk
        // offers 8192 floats and yields at most 4096 frames, hence the multiplication by channels
        // below.
        const int got = stb_vorbis_get_samples_float_interleaved(v, data->channels, chunk.data(), int(chunk.size()));
        if (got <= 0) break;
        data->samples.insert(data->samples.end(), chunk.begin(), chunk.begin() + ptrdiff_t(got) * data->channels);
        // Tested after each chunk, so the excess held is at most one chunk. At 48000 Hz the limit
        // is 28,800,000 frames, and a sound of exactly that length passes.
        if (data->frames() > limit) {
            stb_vorbis_close(v);
            error = "is longer than ten minutes";
            return nullptr;
        }
    }
    stb_vorbis_close(v);
    // If the file states 100000 frames and 100352 were decoded, the last 352 are cut. A shorter
    // result is kept as it is, and a length of 0 means there is nothing to trim to.
    if (length > 0 && data->frames() > length) data->samples.resize(size_t(length) * size_t(data->channels));
    if (data->frames() == 0) {
        error = "holds no sound";
        return nullptr;
    }
    return data;
}

}  // namespace engine::audio
