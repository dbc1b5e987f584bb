/*
 * Builds the instruments from sines and filtered noise, and turns the finished buffer into sample
 * lists. An instrument computes its sound sample by sample from the note's start and adds it to
 * the buffer, so notes can overlap freely. Levels are therefore not bounded while mixing;
 * normalise sets the final peak and should run before mono or interleaved is read. How the note's
 * hold is used differs: some instruments sustain for it, others ring for a fixed time.
 */
#include "tools/assetgen/sounds/Synth.h"

#include <algorithm>

namespace sounds {

// One gain for both channels keeps the stereo balance, and it raises quiet sounds as well as
// lowering loud ones: a peak of 0.25 with a target of 0.6 gives 2.4. Silence is left alone, as it
// would divide by zero.
void Buffer::normalise(float peak) {
    float m = 0;
    for (size_t i = 0; i < l_.size(); ++i) m = std::max({m, std::fabs(l_[i]), std::fabs(r_[i])});
    if (m <= 0) return;
    const float k = peak / m;
    for (size_t i = 0; i < l_.size(); ++i) {
        l_[i] *= k;
        r_[i] *= k;
    }
}

std::vector<float> Buffer::mono() const {
    std::vector<float> out(l_.size());
    // Averaging, not summing, keeps a sound that is equal on both sides at its level.
    for (size_t i = 0; i < l_.size(); ++i) out[i] = 0.5f * (l_[i] + r_[i]);
    return out;
}

std::vector<float> Buffer::interleaved() const {
    std::vector<float> out(2 * l_.size());
    for (size_t i = 0; i < l_.size(); ++i) {
        out[2 * i] = l_[i];
        out[2 * i + 1] = r_[i];
    }
    return out;
}

namespace {

int64_t samples(double seconds) { return int64_t(seconds * kRate); }

// Attack-hold-release envelope, smooth at both ends.
double ahr(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    // With an attack of 0, as pluckBass passes, this branch is never reached, so nothing divides
    // by zero.
    if (t < attack) return std::sin(0.5 * M_PI * t / attack);
    if (t < hold) return 1;
    // hold is the time at which the release starts, counted from the start of the note and not
    // from the end of the attack.
    const double r = (t - hold) / release;
    return r >= 1 ? 0 : 0.5 * (1 + std::cos(M_PI * r));
}

}  // namespace

// A struck bell tone that ignores the note's hold. The modulator at 3.5 times the pitch adds
// inharmonic overtones, and its falling index lets them fade towards a plain sine.
void musicBox(Buffer& b, const Note& n) {
    const double len = 1.6;
    Sine modulator(n.hz * 3.5), octave(n.hz * 2);
    for (int64_t i = 0, e = samples(len); i < e; ++i) {
        const double t = double(i) / kRate;
        // The last factor reaches zero at len, so the cut-off makes no click.
        const double env = std::exp(-t * 3.2) * std::min(1.0, t / 0.002) * (1 - t / len);
        const double index = 1.8 * std::exp(-t * 9.0);
        const double m = modulator.next();
        const double v = std::sin(kTau * n.hz * t + index * m) + 0.15 * octave.next() * std::exp(-t * 6);
        b.add(n.at + i, float(0.5 * v * env) * n.velocity, n.pan);
    }
}

// Also ignores the hold. The upper partials die much faster than the body: after 0.05 s the second
// is at 0.14 of its start and the body at 0.70, which leaves a short knock and then a pure tone.
void marimba(Buffer& b, const Note& n) {
    const double len = 0.7;
    Sine body(n.hz), second(n.hz * 3.93), third(n.hz * 9.8);
    for (int64_t i = 0, e = samples(len); i < e; ++i) {
        const double t = double(i) / kRate;
        const double att = std::min(1.0, t / 0.0015);
        const double v = body.next() * std::exp(-t * 7.0) + 0.35 * second.next() * std::exp(-t * 40.0) +
                         0.1 * third.next() * std::exp(-t * 90.0);
        b.add(n.at + i, float(0.5 * v * att * (1 - t / len)) * n.velocity, n.pan);
    }
}

void softLead(Buffer& b, const Note& n) {
    const double release = 0.08, len = n.hold + release;
    double phase = 0;
    for (int64_t i = 0, e = samples(len); i < e; ++i) {
        const double t = double(i) / kRate;
        // Vibrato waits 0.15 s and then grows over 0.2 s, so short notes stay steady.
        const double vib = t > 0.15 ? 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, (t - 0.15) / 0.2) : 0.0;
        // The phase is summed because the pitch varies; multiplying a changing pitch by t would
        // bend it further and further as the note goes on.
        phase += kTau * n.hz * (1 + vib) / kRate;
        // Odd harmonics falling as 1/k^2: a triangle, soft and round.
        const double v =
            std::sin(phase) - std::sin(3 * phase) / 9 + std::sin(5 * phase) / 25 + 0.2 * std::sin(2 * phase);
        b.add(n.at + i, float(0.4 * v * ahr(t, 0.012, n.hold, release)) * n.velocity, n.pan);
    }
}

void pad(Buffer& b, const Note& n) {
    const double release = 0.35, len = n.hold + release;
    // Three slightly mistuned copies beat against one another. Their starting phases differ too,
    // at -4, 0 and 4.5 radians, so they don't begin in step.
    const double detune[3] = {-0.004, 0.0, 0.0045};
    for (int64_t i = 0, e = samples(len); i < e; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (double d : detune)
            v += harmonics(kTau * n.hz * (1 + d) * t + d * 1000, 5, [](int k) { return 1.0 / (k * k); });
        b.add(n.at + i, float(0.12 * v * ahr(t, 0.18, n.hold, release)) * n.velocity, n.pan);
    }
}

void pluckBass(Buffer& b, const Note& n) {
    // Long notes are capped: a hold of 0.87 s still ends at 0.6 s, with the last 0.05 s as the
    // release.
    const double len = std::min(n.hold + 0.1, 0.6);
    for (int64_t i = 0, e = samples(len); i < e; ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t * 4.5) * ahr(t, 0.0, len - 0.05, 0.05);
        const double v = std::sin(kTau * n.hz * t) + 0.3 * std::sin(kTau * 2 * n.hz * t) * std::exp(-t * 10);
        b.add(n.at + i, float(0.5 * v * env) * n.velocity, n.pan);
    }
}

void organStab(Buffer& b, const Note& n) {
    const double release = 0.05, len = n.hold + release;
    for (int64_t i = 0, e = samples(len); i < e; ++i) {
        const double t = double(i) / kRate;
        const double v =
            std::sin(kTau * n.hz * t) + 0.5 * std::sin(kTau * 2 * n.hz * t) + 0.25 * std::sin(kTau * 4 * n.hz * t);
        b.add(n.at + i, float(0.22 * v * ahr(t, 0.004, n.hold, release) * std::exp(-t * 3)) * n.velocity, n.pan);
    }
}

void brass(Buffer& b, const Note& n) {
    const double release = 0.12, len = n.hold + release;
    for (int64_t i = 0, e = samples(len); i < e; ++i) {
        const double t = double(i) / kRate;
        const double env = ahr(t, 0.03, n.hold, release);
        // Brightness follows loudness, so the upper harmonics swell in with the attack and fade
        // with the release.
        const double bright = 2 + 8 * env * (0.7 + 0.3 * std::exp(-t * 4));
        const double fall = std::exp(-1.0 / bright);
        // Multiplying by fall once per harmonic saves an exp call for each, but it relies on
        // harmonics asking for k = 1, 2, 3 and so on in order, once each.
        double w = 1;
        const double v = harmonics(kTau * n.hz * t * (1 + 0.002 * std::sin(kTau * 5 * t)), 10, [&](int k) {
            w *= fall;  // exp(-k / bright)
            return w / k;
        });
        b.add(n.at + i, float(0.35 * v * env) * n.velocity, n.pan);
    }
}

void kick(Buffer& b, const Note& n) {
    double phase = 0;
    for (int64_t i = 0, e = samples(0.3); i < e; ++i) {
        const double t = double(i) / kRate;
        // The pitch drops from 160 Hz towards 50 Hz and is about 55 Hz after 0.1 s; the note's own
        // pitch and hold are not used.
        phase += kTau * (50 + 110 * std::exp(-t * 30)) / kRate;
        const double env = std::min(1.0, t / 0.002) * std::exp(-t * 12);
        b.add(n.at + i, float(0.6 * std::sin(phase) * env) * n.velocity, n.pan);
    }
}

void clap(Buffer& b, const Note& n, Noise& noise) {
    double lp = 0, lp2 = 0;
    for (int64_t i = 0, e = samples(0.2); i < e; ++i) {
        const double t = double(i) / kRate;
        const double x = noise.next();
        lp += 0.35 * (x - lp);
        lp2 += 0.08 * (lp - lp2);
        const double band = lp - lp2;  // roughly 600 Hz .. 3 kHz
        // Three quick bursts, then the tail: a clap, not a burst of static.
        const double bursts = t < 0.03 ? 0.6 + 0.4 * std::cos(kTau * t / 0.01) : 1.0;
        // The bursts peak at 0, 10 and 20 ms and dip to 0.2 in between. At 30 ms the factor is
        // back at 1, so the tail joins without a jump.
        const double env = std::exp(-t * 22) * bursts;
        b.add(n.at + i, float(1.6 * band * env) * n.velocity, n.pan);
    }
}

void hat(Buffer& b, const Note& n, Noise& noise) {
    double lp = 0;
    // Here the hold is a decay time, not a length: the hat runs for six of them, down to about
    // 0.0025 of its start. The floor keeps a hold of 0 from dividing by zero.
    const double decay = std::max(0.01, n.hold);
    for (int64_t i = 0, e = samples(decay * 6); i < e; ++i) {
        const double t = double(i) / kRate;
        const double x = noise.next();
        lp += 0.5 * (x - lp);
        const double high = x - lp;
        b.add(n.at + i, float(0.35 * high * std::exp(-t / decay)) * n.velocity, n.pan);
    }
}

// Sings a glide from hz0 to hz1 while the vowel shifts from one to the other. Both pitches must be
// above zero, as the glide goes by ratio: halfway from 200 to 800 Hz is 400.
void voice(Buffer& b, int64_t at, double seconds, double hz0, double hz1, Vowel from, Vowel to, float velocity) {
    double phase = 0;
    constexpr int kHarmonics = 40;
    double weight[kHarmonics + 1] = {};
    for (int64_t i = 0, e = samples(seconds); i < e; ++i) {
        const double t = double(i) / kRate, u = t / seconds;
        const double hz = hz0 * std::pow(hz1 / hz0, u);
        if (i % 64 == 0) {  // formants move slowly; weights every 64 samples
            const double f[3] = {from.f1 + (to.f1 - from.f1) * u, from.f2 + (to.f2 - from.f2) * u,
                                 from.f3 + (to.f3 - from.f3) * u};
            const double a[3] = {1.0, 0.6, 0.25}, bw[3] = {90, 130, 180};
            for (int k = 1; k <= kHarmonics; ++k) {
                double w = 0;
                for (int j = 0; j < 3; ++j) {
                    // Distance from the formant in bandwidths: a harmonic right on it gets the
                    // full a[j], one bandwidth away half of that.
                    const double d = (k * hz - f[j]) / bw[j];
                    w += a[j] / (1 + d * d);
                }
                // Silences harmonics from 6 kHz up; at 400 Hz the 14th, at 5600 Hz, is the last
                // one heard.
                weight[k] = k * hz < 6000 ? w : 0;
            }
        }
        phase += kTau * hz * (1 + 0.006 * std::sin(kTau * 6 * t)) / kRate;
        const double v = harmonics(phase, kHarmonics, [&](int k) { return weight[k]; });
        b.add(at + i, float(0.3 * v * ahr(t, 0.02, seconds - 0.06, 0.06)) * velocity);
    }
}

}  // namespace sounds
