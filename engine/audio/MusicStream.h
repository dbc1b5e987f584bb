// One music piece decoded a little ahead of where it plays, from its file bytes
// in memory, looping by rewinding the decoder so the seam has no gap. Opening may
// allocate; prepare() and frame() run on the output thread and never allocate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundData.h"

struct stb_vorbis;

namespace engine::audio {

class MusicStream {
public:
    // Frames the stream keeps decoded at most; a caller never asks for a wider span.
    static constexpr int64_t kWindowFrames = 8192;

    // Null with a reason when the bytes are not playable Vorbis.
    static std::unique_ptr<MusicStream> open(std::shared_ptr<const FileBytes> bytes, bool loop, std::string& error);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }

    // Decodes the start, so the first pull has it ready; never past the end of the
    // first pass, so whether it loops may still be chosen after. Opening thread.
    void prefill();
    void setLooping(bool loop) { loop_ = loop; }

    // Makes frames from..to (absolute indexes since the start, counting on across
    // loops) readable; frames before `from` are dropped. from never goes back.
    void prepare(int64_t from, int64_t to);
    // The frame at i, or silence outside what prepare() made readable.
    const float* frame(int64_t i) const {
        const int64_t rel = i - start_;
        return rel >= 0 && rel < filled_ ? window_.data() + rel * channels_ : kSilence;
    }
    // Whether every frame from..to is readable (so a block can skip the checks).
    bool holds(int64_t from, int64_t to) const { return from >= start_ && to < start_ + filled_; }
    // Whether i is past the end of a piece that does not loop (or failed).
    bool ended(int64_t i) const { return endIndex_ >= 0 && i >= endIndex_; }

private:
    MusicStream() = default;
    static const float kSilence[2];

    stb_vorbis* decoder_ = nullptr;
    std::shared_ptr<const FileBytes> bytes_;  // the decoder reads from these
    bool loop_ = false;
    int channels_ = 1;
    int rate_ = 48000;
    int64_t passLength_ = 0;  // frames in one pass, 0 when the file does not say
    int64_t decodedThisPass_ = 0;
    std::vector<float> window_;  // kWindowFrames frames, allocated once
    int64_t start_ = 0;          // absolute index of window_[0]
    int64_t filled_ = 0;         // frames held
    int64_t endIndex_ = -1;
};

}  // namespace engine::audio
