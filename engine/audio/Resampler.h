// The mixer's inner loop: reads a source at a fractional position that moves by a
// fixed step per output frame (pitch times the rate ratio), interpolates with a
// four-point cubic and adds into 48 kHz stereo with a gain ramp. Header-only so
// it inlines; it must never allocate, lock or call anything virtual.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::audio {

// Where a voice is in its source: a whole frame index and, in 32.32 fixed point,
// the fraction past it; the step is the source frames per output frame. Fixed
// point keeps the inner loop to integer adds and the same on every machine.
struct Cursor {
    static constexpr uint64_t kOne = uint64_t(1) << 32;

    int64_t index = 0;
    uint64_t frac = 0;  // 0 .. kOne - 1
    uint64_t step = kOne;

    void setRatio(double ratio) { step = uint64_t(ratio * double(kOne) + 0.5); }
    float t() const { return float(frac) * (1.0f / 4294967296.0f); }
    void advance() {
        frac += step;
        index += int64_t(frac >> 32);
        frac &= kOne - 1;
    }
    // The last source frame the next n output frames will read (with the cubic's
    // two frames of lookahead).
    int64_t lastNeeded(size_t n) const { return index + int64_t((frac + step * uint64_t(n)) >> 32) + 2; }
};

// Left and right gains of one voice, ramped from `from` to `to` over a block so a
// volume change (a fade, a stop of the fade) never steps.
struct StereoGain {
    float left = 0, right = 0;
};

inline float cubic(float a, float b, float c, float d, float t) {
    return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

// Mixes n output frames of `source` into `out` (interleaved stereo, added to).
// Source::frame(i) returns a pointer to `channels` floats for any index the
// caller has made valid (zeros past an end are the source's business). Returns
// false when the source reports its end (Source::ended(index)). This is the
// careful path, for blocks that touch a sound's ends.
template <class Source>
bool mixVoice(const Source& source, int channels, Cursor& cur, StereoGain from, StereoGain to, float* out, size_t n) {
    const float inv = n > 0 ? 1.0f / float(n) : 0.0f;
    const float dl = (to.left - from.left) * inv, dr = (to.right - from.right) * inv;
    float gl = from.left, gr = from.right;
    for (size_t i = 0; i < n; ++i) {
        if (source.ended(cur.index)) return false;
        const float* a = source.frame(cur.index - 1);
        const float* b = source.frame(cur.index);
        const float* c = source.frame(cur.index + 1);
        const float* d = source.frame(cur.index + 2);
        const float t = cur.t();
        const float l = cubic(a[0], b[0], c[0], d[0], t);
        const float r = channels == 2 ? cubic(a[1], b[1], c[1], d[1], t) : l;
        gl += dl;
        gr += dr;
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        cur.advance();
    }
    return !source.ended(cur.index);
}

// The fast path: frames first..cur.lastNeeded(n) are all in `data` (frame i at
// data + (i - first) * Channels). A source at the output rate that is not
// pitched is copied without interpolating.
template <int Channels>
void mixInterior(const float* data, int64_t first, Cursor& cur, StereoGain from, StereoGain to, float* out, size_t n) {
    const float inv = n > 0 ? 1.0f / float(n) : 0.0f;
    const float dl = (to.left - from.left) * inv, dr = (to.right - from.right) * inv;
    float gl = from.left, gr = from.right;
    if (cur.step == Cursor::kOne && cur.frac == 0) {
        const float* p = data + (cur.index - first) * Channels;
        for (size_t i = 0; i < n; ++i, p += Channels) {
            gl += dl;
            gr += dr;
            out[2 * i] += p[0] * gl;
            out[2 * i + 1] += p[Channels - 1] * gr;
        }
        cur.index += int64_t(n);
        return;
    }
    const float* base = data + (cur.index - first) * Channels;
    uint64_t pos = cur.frac;  // from `base`, in 32.32
    for (size_t i = 0; i < n; ++i) {
        const float* b = base + int64_t(pos >> 32) * Channels;
        const float t = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
        const float l = cubic(b[-Channels], b[0], b[Channels], b[2 * Channels], t);
        const float r = Channels == 2 ? cubic(b[-1], b[1], b[3], b[5], t) : l;
        gl += dl;
        gr += dr;
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        pos += cur.step;
    }
    cur.index += int64_t(pos >> 32);
    cur.frac = pos & (Cursor::kOne - 1);
}

}  // namespace engine::audio
