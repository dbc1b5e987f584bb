/*
 * Decodes one Vorbis piece into a sliding window of float frames. open checks the bytes and sets
 * up the decoder; prepare then drops frames from the front of the window and decodes new ones
 * behind the rest. start_ + filled_ is the absolute index of the next frame to decode, while
 * decodedThisPass_ counts within the current pass through the file.
 */
#include "engine/audio/MusicStream.h"

#include "engine/audio/OggPages.h"

#include <algorithm>
#include <climits>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine::audio {

const float MusicStream::kSilence[2] = {0.0f, 0.0f};

std::unique_ptr<MusicStream> MusicStream::open(std::shared_ptr<const FileBytes> bytes, bool loop, std::string& error) {
    if (!bytes || bytes->empty() || bytes->size() > size_t(INT_MAX)) {
        error = !bytes || bytes->empty() ? "is empty" : "is too large";
        return nullptr;
    }
    if (!checkOggPages(*bytes, error)) return nullptr;
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes->data(), int(bytes->size()), &code, nullptr);
    if (!v) {
        error = vorbisErrorText(code);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.sample_rate < 1000 || info.sample_rate > 384000) {
        stb_vorbis_close(v);
        error = "has an unusable sample rate " + std::to_string(info.sample_rate);
        return nullptr;
    }
    std::unique_ptr<MusicStream> s(new MusicStream());
    s->decoder_ = v;
    s->bytes_ = std::move(bytes);
    s->loop_ = loop;
    s->channels_ = info.channels >= 2 ? 2 : 1;
    s->rate_ = int(info.sample_rate);
    // The last page's position is the exact length; holding to it keeps any
    // padding of the final block out of the loop seam.
    s->passLength_ = int64_t(stb_vorbis_stream_length_in_samples(v));
    s->window_.assign(size_t(kWindowFrames * s->channels_), 0.0f);
    return s;
}

MusicStream::~MusicStream() {
    // The members outlive this body, so bytes_ is still held while the decoder closes.
    if (decoder_) stb_vorbis_close(decoder_);
}

void MusicStream::prefill() {
    if (passLength_ > 0 && filled_ == 0) prepare(0, std::min(kWindowFrames, passLength_) - 1);
}

void MusicStream::prepare(int64_t from, int64_t to) {
    const int64_t end = start_ + filled_;
    // With start_ 1000 and filled_ 500, a from of 1200 drops 200 frames and keeps 300; a from past
    // the end empties the window, and decoding carries on from there without a seek.
    from = std::clamp(from, start_, end);
    if (from > start_) {
        const int64_t drop = from - start_;
        std::memmove(window_.data(), window_.data() + drop * channels_,
                     size_t((filled_ - drop) * channels_) * sizeof(float));
        start_ = from;
        filled_ -= drop;
    }
    while (start_ + filled_ <= to && endIndex_ < 0) {
        int64_t want = std::min(to - (start_ + filled_) + 1, kWindowFrames - filled_);
        // With a pass of 1500 frames and 1000 decoded, at most 500 are asked for; the next round
        // wants 0, skips the decoder and reaches the rewind below.
        if (passLength_ > 0) want = std::min(want, passLength_ - decodedThisPass_);
        if (kWindowFrames - filled_ == 0) break;  // asked for more than the window holds
        int got = 0;
        if (want > 0) {
            got = stb_vorbis_get_samples_float_interleaved(decoder_, channels_, window_.data() + filled_ * channels_,
                                                           int(want * channels_));
        }
        if (got > 0) {
            filled_ += got;
            decodedThisPass_ += got;
            continue;
        }
        // End of one pass: go round again, unless the pass was empty (a broken
        // file would otherwise spin here).
        if (loop_ && decodedThisPass_ > 0 && stb_vorbis_seek_start(decoder_)) {
            // Only the count within the pass restarts; start_ and filled_ run on, so absolute
            // indexes continue across the seam.
            decodedThisPass_ = 0;
            continue;
        }
        // Marks the first index with no frame, which stops this loop and later decoding.
        endIndex_ = start_ + filled_;
    }
}

}  // namespace engine::audio
