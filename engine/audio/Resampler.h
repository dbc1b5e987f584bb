// The mixer's inner loop: reads a source at a fractional position that moves by a
// fixed step per output frame (pitch times the rate ratio), interpolates with a
// four-point cubic and adds into 48 kHz stereo with a gain ramp. Header-only so
// it inlines; it must never allocate, lock or call anything virtual.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::audio {

// Where a voice is in its source: a whole frame index and the fraction past it.
struct Cursor {
    int64_t index = 0;
    double frac = 0;
    double step = 1;

    void advance() {
        frac += step;
        if (frac >= 1.0) {
            const auto whole = int64_t(frac);
            index += whole;
            frac -= double(whole);
        }
    }
    // The last source frame the next n output frames will read (with the cubic's
    // two frames of lookahead).
    int64_t lastNeeded(size_t n) const { return index + int64_t(frac + step * double(n)) + 2; }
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
// false when the source reports its end (Source::ended(index)).
template <class Source>
bool mixVoice(const Source& source, int channels, Cursor& cur, StereoGain from, StereoGain to, float* out,
              size_t n) {
    const float inv = n > 0 ? 1.0f / float(n) : 0.0f;
    const float dl = (to.left - from.left) * inv, dr = (to.right - from.right) * inv;
    float gl = from.left, gr = from.right;
    for (size_t i = 0; i < n; ++i) {
        if (source.ended(cur.index)) return false;
        const float* a = source.frame(cur.index - 1);
        const float* b = source.frame(cur.index);
        const float* c = source.frame(cur.index + 1);
        const float* d = source.frame(cur.index + 2);
        const float t = float(cur.frac);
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

}  // namespace engine::audio
