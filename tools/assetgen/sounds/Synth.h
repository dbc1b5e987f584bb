// The sound generator's building blocks: a buffer that can wrap (so a loop's tails
// fall back onto its start), a fixed-seed noise source, and the instruments the
// effects and the music are played on. Everything is deterministic.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace sounds {

constexpr int kRate = 48000;
constexpr double kTau = 6.283185307179586;

// xorshift32: the same noise on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t s_;
};

// A stereo buffer written by adding. With wrap on, frames past the end land at the
// start again, which makes a rendered loop seamless by construction.
class Buffer {
public:
    Buffer(size_t frames, bool wrap) : l_(frames), r_(frames), wrap_(wrap) {}
    size_t frames() const { return l_.size(); }
    void add(int64_t at, float v, float pan = 0.0f) {  // pan -1..1, equal power
        if (l_.empty()) return;
        if (wrap_) {
            at %= int64_t(l_.size());
            if (at < 0) at += int64_t(l_.size());
        } else if (at < 0 || at >= int64_t(l_.size())) {
            return;
        }
        if (pan != pan_) {  // a note keeps its pan: work the gains out once
            const double a = (pan + 1.0) * kTau / 8.0;
            pan_ = pan;
            gainL_ = float(std::cos(a) * M_SQRT2);
            gainR_ = float(std::sin(a) * M_SQRT2);
        }
        l_[size_t(at)] += v * gainL_;
        r_[size_t(at)] += v * gainR_;
    }
    // Scales so the loudest sample is `peak`.
    void normalise(float peak);
    std::vector<float> mono() const;         // the mean of both sides
    std::vector<float> interleaved() const;  // left, right, ...

private:
    std::vector<float> l_, r_;
    bool wrap_;
    float pan_ = 0, gainL_ = 1, gainR_ = 1;
};

// The sum of weight(k) * sin(k x) for k = 1..n, by the recurrence
// sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x): two trigonometric calls in all.
template <class Weight>
double harmonics(double x, int n, Weight weight) {
    const double c2 = 2 * std::cos(x);
    double prev = 0, cur = std::sin(x), sum = 0;
    for (int k = 1; k <= n; ++k) {
        sum += weight(k) * cur;
        const double next = c2 * cur - prev;
        prev = cur;
        cur = next;
    }
    return sum;
}

// A sine by rotation, one complex multiply a sample: sin(phase0 + k * step).
class Sine {
public:
    Sine(double hz, double phase0 = 0)
        : re_(std::cos(phase0)),
          im_(std::sin(phase0)),
          c_(std::cos(kTau * hz / kRate)),
          s_(std::sin(kTau * hz / kRate)) {}
    double next() {  // this sample's value, then on to the next
        const double v = im_;
        const double re = re_ * c_ - im_ * s_;
        im_ = re_ * s_ + im_ * c_;
        re_ = re;
        return v;
    }

private:
    double re_, im_, c_, s_;
};

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// One played note: where, how high, how long it is held, how loud, where in the
// stereo field.
struct Note {
    int64_t at = 0;
    double hz = 440;
    double hold = 0.25;  // seconds
    float velocity = 1;
    float pan = 0;
};

// Instruments. Each renders one note (its own release tail included) into a buffer.
void musicBox(Buffer& b, const Note& n);  // FM bell: the pastel sparkle
void marimba(Buffer& b, const Note& n);   // woody, short
void softLead(Buffer& b, const Note& n);  // triangle-like lead with a late vibrato
void pad(Buffer& b, const Note& n);       // slow, detuned, soft chords
void pluckBass(Buffer& b, const Note& n);
void organStab(Buffer& b, const Note& n);  // bright, short: oom-pah chords
void brass(Buffer& b, const Note& n);      // fanfare: brightness follows the envelope
void kick(Buffer& b, const Note& n);
void clap(Buffer& b, const Note& n, Noise& noise);
void hat(Buffer& b, const Note& n, Noise& noise);  // n.hold sets the decay

// A sung vowel between two formant sets, by additive synthesis of the harmonics
// of a pitch that glides from hz0 to hz1; for the ready and go calls.
struct Vowel {
    double f1, f2, f3;
};
void voice(Buffer& b, int64_t at, double seconds, double hz0, double hz1, Vowel from, Vowel to, float velocity);

}  // namespace sounds
