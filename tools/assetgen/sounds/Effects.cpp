#include "tools/assetgen/sounds/Effects.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/assetgen/sounds/Synth.h"

namespace sounds {

namespace {

int64_t at(double seconds) { return int64_t(seconds * kRate); }

// A soft squish: a round tone that bulges up in pitch and sinks back, with a
// wet little smack at the front. Heard on every tap, so it stays gentle.
void puni(Buffer& b) {
    Noise noise(7);
    double phase = 0, lp = 0;
    for (int64_t i = 0, e = at(0.2); i < e; ++i) {
        const double t = double(i) / kRate;
        const double hz = 240 + 380 * std::sin(M_PI * std::min(t / 0.11, 1.0)) * std::exp(-t * 6) + 60 * t;
        phase += kTau * hz / kRate;
        const double env = std::min(1.0, t / 0.006) * std::exp(-t * 18) * (1 - t / 0.2);
        lp += 0.08 * (noise.next() - lp);
        const double smack = t < 0.025 ? lp * 3 * (1 - t / 0.025) : 0.0;
        b.add(i, float(env * (std::sin(phase) + 0.25 * std::sin(2 * phase)) + smack));
    }
}

const Vowel kE{530, 1840, 2480}, kI{300, 2300, 3000}, kO{520, 860, 2400}, kR{400, 1300, 1700};

// "Re-dy": two sung syllables, the second rising, a call to get set.
void ready(Buffer& b) {
    voice(b, 0, 0.2, 360, 380, kR, kE, 1.0f);
    voice(b, at(0.24), 0.36, 400, 470, kE, kI, 0.9f);
    // A "d" between them: a short dull tap.
    Noise noise(5);
    double lp = 0;
    for (int64_t i = 0, e = at(0.02); i < e; ++i) {
        lp += 0.2 * (noise.next() - lp);
        b.add(at(0.225) + i, float(lp * 0.6 * (1 - double(i) / double(e))));
    }
}

// "Go!": a bright sung vowel with a bell chord under it.
void go(Buffer& b) {
    voice(b, at(0.015), 0.42, 520, 420, kO, Vowel{560, 900, 2400}, 1.2f);
    Noise noise(9);
    double lp = 0;
    for (int64_t i = 0, e = at(0.02); i < e; ++i) {  // the "g"
        lp += 0.1 * (noise.next() - lp);
        b.add(i, float(lp * 1.2 * (1 - double(i) / double(e))));
    }
    for (double m : {84.0, 88.0, 91.0}) musicBox(b, Note{at(0.02), midiHz(m), 0.4, 0.45f, 0});
}

// A clock tick; the red one is higher, brighter and a little longer.
void tick(Buffer& b, double hz, double decay, double bright) {
    for (int64_t i = 0, e = at(decay * 7); i < e; ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, t / 0.0008) * std::exp(-t / decay);
        const double v = std::sin(kTau * hz * t) + bright * std::sin(kTau * 3 * hz * t) +
                         0.5 * std::sin(kTau * 0.5 * hz * t) * std::exp(-t * 200);
        b.add(i, float(v * env));
    }
}

// A referee's pea whistle: a trilled high tone with breath around it.
void whistle(Buffer& b) {
    Noise noise(3);
    double phase = 0, lp = 0, lp2 = 0;
    const double len = 0.85;
    for (int64_t i = 0, e = at(len); i < e; ++i) {
        const double t = double(i) / kRate;
        const double trill = std::sin(kTau * 32 * t);
        phase += kTau * (2900 + 140 * trill + 200 * std::min(t / 0.05, 1.0)) / kRate;
        const double env = std::min(1.0, t / 0.025) * (t > len - 0.12 ? (len - t) / 0.12 : 1.0);
        lp += 0.5 * (noise.next() - lp);
        lp2 += 0.25 * (lp - lp2);
        const double breath = (lp - lp2) * 0.25;
        b.add(i, float(env * ((0.55 + 0.3 * trill) * std::sin(phase) + breath)));
    }
}

// A little fanfare: three pick-up notes, then a held major chord with sparkle.
void fanfare(Buffer& b) {
    const double beat = 0.11;
    const int pickup[] = {67, 72, 76};
    for (int k = 0; k < 3; ++k) brass(b, Note{at(k * beat), midiHz(pickup[k]), beat * 0.8, 0.8f, 0});
    brass(b, Note{at(3 * beat), midiHz(79), beat * 1.8, 0.9f, 0});
    brass(b, Note{at(5 * beat), midiHz(76), beat * 0.8, 0.8f, 0});
    for (int m : {72, 76, 79, 84}) brass(b, Note{at(6 * beat), midiHz(m), 0.85, 0.6f, 0});
    for (int k = 0; k < 6; ++k) musicBox(b, Note{at(6 * beat + k * 0.07), midiHz(96 + (k % 3) * 4), 0.2, 0.3f, 0});
}

// The roulette's bad outcome: a falling "wah, wah, wah, waah", sad but cute.
void gameOver(Buffer& b) {
    const int notes[] = {67, 66, 65, 64};
    const double starts[] = {0.0, 0.32, 0.64, 0.96}, holds[] = {0.24, 0.24, 0.24, 0.8};
    for (int k = 0; k < 4; ++k) {
        double phase = 0;
        const double hz = midiHz(notes[k]);
        for (int64_t i = 0, e = at(holds[k] + 0.12); i < e; ++i) {
            const double t = double(i) / kRate;
            const double vib = k == 3 ? 0.012 * std::sin(kTau * 5 * t) * std::min(1.0, t / 0.3) : 0.0;
            phase += kTau * hz * (1 + vib) / kRate;
            const double env =
                std::min(1.0, t / 0.02) * (t > holds[k] ? std::max(0.0, 1 - (t - holds[k]) / 0.12) : 1.0);
            const double wah = 1.5 + 5 * std::sin(M_PI * std::min(t / std::max(holds[k], 0.3), 1.0));
            const double v = harmonics(phase, 9, [&](int h) { return std::exp(-h / wah) / h; });
            b.add(at(starts[k]) + i, float(0.8 * v * env));
        }
    }
}

// One step of the roulette's light: a short bright blip (it may sound every frame).
void blip(Buffer& b) {
    double phase = 0;
    for (int64_t i = 0, e = at(0.045); i < e; ++i) {
        const double t = double(i) / kRate;
        phase += kTau * (1500 - 3000 * t) / kRate;
        const double env = std::min(1.0, t / 0.001) * std::exp(-t * 70);
        b.add(i, float(env * (std::sin(phase) + 0.3 * std::sin(2 * phase))));
    }
}

// The roulette stopping: a woody clunk with a small bell on top.
void clunk(Buffer& b) {
    Noise noise(13);
    double phase = 0, lp = 0;
    for (int64_t i = 0, e = at(0.3); i < e; ++i) {
        const double t = double(i) / kRate;
        phase += kTau * (70 + 150 * std::exp(-t * 40)) / kRate;
        lp += 0.15 * (noise.next() - lp);
        const double body = std::sin(phase) * std::exp(-t * 22);
        const double knock = lp * 2.5 * std::exp(-t * 60);
        b.add(i, float(std::min(1.0, t / 0.001) * (body + knock)));
    }
    musicBox(b, Note{at(0.01), midiHz(88), 0.3, 0.35f, 0});
}

struct Effect {
    double seconds;
    float peak;
    std::function<void(Buffer&)> draw;
};

const std::map<std::string, Effect>& effects() {
    static const std::map<std::string, Effect> table = {
        {"Puni", {0.2, 0.7f, puni}},
        {"Ready", {0.66, 0.85f, ready}},
        {"Go", {0.6, 0.9f, go}},
        {"TimeCount", {0.08, 0.6f, [](Buffer& b) { tick(b, 1800, 0.008, 0.1); }}},
        {"TimeCountRed", {0.12, 0.8f, [](Buffer& b) { tick(b, 2600, 0.014, 0.35); }}},
        {"End", {0.9, 0.8f, whistle}},
        {"Result", {1.75, 0.85f, fanfare}},
        {"GameOver", {1.9, 0.8f, gameOver}},
        {"RouletteMove", {0.05, 0.5f, blip}},
        {"RouletteStop", {0.32, 0.85f, clunk}},
    };
    return table;
}

}  // namespace

Pcm renderEffect(const std::string& name) {
    auto found = effects().find(name);
    if (found == effects().end()) return Pcm{};
    Buffer b(size_t(found->second.seconds * kRate), false);
    found->second.draw(b);
    b.normalise(found->second.peak);
    Pcm pcm;
    pcm.rate = kRate;
    pcm.channels = 1;
    pcm.samples = b.mono();
    // No click at the end: the last 5 ms fade out whatever the sound was doing.
    const size_t fade = std::min(pcm.samples.size(), size_t(kRate / 200));
    for (size_t i = 0; i < fade; ++i) pcm.samples[pcm.samples.size() - 1 - i] *= float(i) / float(fade);
    return pcm;
}

}  // namespace sounds
