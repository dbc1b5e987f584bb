// libFuzzer target for Ogg Vorbis decoding through the checked paths the mixer
// uses: whole effects (decodeSound) and streamed music (MusicStream). Never crash,
// and what decodes is a usable sound.
//
// The first byte picks the mode. Bit 0 set: the rest is used as it is, which
// mostly exercises the page check. Bit 0 clear: every page's checksum is fixed
// first, so the decoder itself sees damaged headers and packets. Bit 1 picks the
// music stream (looping) over the whole-effect decoder.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/MusicStream.h"
#include "engine/audio/SoundData.h"
#include "tests/fuzz/FuzzCheck.h"

namespace audio = engine::audio;

namespace {

uint32_t oggCrc(const unsigned char* p, size_t n) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            table[i] = r;
        }
        made = true;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ ((i >= 22 && i < 26) ? 0 : p[i])) & 0xff];
    return crc;
}

// Rewrites the checksum of every whole page from the start; stops at the first
// thing that is not a page (the page check then refuses it, as it should).
void sealPages(audio::FileBytes& b) {
    size_t pos = 0;
    while (pos + 27 <= b.size() && b[pos] == 'O' && b[pos + 1] == 'g' && b[pos + 2] == 'g' && b[pos + 3] == 'S') {
        const size_t segments = b[pos + 26];
        if (pos + 27 + segments > b.size()) return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[pos + 27 + i];
        const size_t size = 27 + segments + body;
        if (pos + size > b.size()) return;
        const uint32_t crc = oggCrc(b.data() + pos, size);
        for (int i = 0; i < 4; ++i) b[pos + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
        pos += size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    audio::FileBytes bytes(data + 1, data + size);
    if (!(mode & 1)) sealPages(bytes);
    std::string error;
    if (mode & 2) {
        auto shared = std::make_shared<const audio::FileBytes>(std::move(bytes));
        std::unique_ptr<audio::MusicStream> music = audio::MusicStream::open(shared, true, error);
        if (!music) {
            fuzz::check(!error.empty(), "vorbis", "refused music has no reason");
            return 0;
        }
        fuzz::check(music->channels() == 1 || music->channels() == 2, "vorbis", "music with an odd channel count");
        // A few windows, past the end of a short piece, so the loop rewinds.
        constexpr int64_t w = audio::MusicStream::kWindowFrames;
        for (int64_t from = 0; from < 4 * w; from += w / 2) {
            music->prepare(from, from + w / 2 - 1);
            const float* f = music->frame(from);
            fuzz::check(f != nullptr, "vorbis", "no frame");
        }
        return 0;
    }
    std::shared_ptr<const audio::SoundData> sound = audio::decodeSound(bytes, error);
    if (!sound) {
        fuzz::check(!error.empty(), "vorbis", "a refused sound has no reason");
        return 0;
    }
    fuzz::check(sound->channels == 1 || sound->channels == 2, "vorbis", "a sound with an odd channel count");
    fuzz::check(sound->frames() > 0 && sound->samples.size() % size_t(sound->channels) == 0, "vorbis",
                "a sound with no or partial frames");
    fuzz::check(sound->rate >= 1000 && sound->rate <= 384000, "vorbis", "a sound with an unusable rate");
    return 0;
}
