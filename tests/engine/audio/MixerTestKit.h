// A mixer on the tone fixtures, and what the tests measure in what it pulls.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Context.h"
#include "support/Paths.h"

namespace mixertest {

// Pulled audio, interleaved stereo.
struct Pulled {
    std::vector<float> s;
    size_t frames() const { return s.size() / 2; }
    float at(size_t frame, int ch) const { return s[2 * frame + size_t(ch)]; }
    void append(const Pulled& o) { s.insert(s.end(), o.s.begin(), o.s.end()); }
};

inline Pulled pull(engine::audio::Mixer& m, size_t frames, size_t chunk = 1000) {
    Pulled p;
    p.s.resize(frames * 2);
    for (size_t done = 0; done < frames; done += chunk) m.pull(p.s.data() + 2 * done, std::min(chunk, frames - done));
    return p;
}

inline float peak(const Pulled& p, int ch, size_t from = 0, size_t to = SIZE_MAX) {
    float m = 0;
    for (size_t i = from; i < std::min(to, p.frames()); ++i) m = std::max(m, std::fabs(p.at(i, ch)));
    return m;
}

// The largest sample-to-sample change on a channel within [from, to).
inline float largestStep(const Pulled& p, int ch, size_t from, size_t to) {
    float m = 0;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, p.frames()); ++i)
        m = std::max(m, std::fabs(p.at(i, ch) - p.at(i - 1, ch)));
    return m;
}

// One past the last frame with any sound in it.
inline size_t soundingLength(const Pulled& p) {
    for (size_t i = p.frames(); i > 0; --i)
        if (p.at(i - 1, 0) != 0.0f || p.at(i - 1, 1) != 0.0f) return i;
    return 0;
}

inline bool silent(const Pulled& p) {
    return std::all_of(p.s.begin(), p.s.end(), [](float v) { return v == 0.0f; });
}

inline int zeroCrossings(const Pulled& p, int ch, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < std::min(to, p.frames()); ++i)
        if ((p.at(i - 1, ch) < 0) != (p.at(i, ch) < 0)) ++n;
    return n;
}

// A fresh engine context whose asset root is the fixtures folder.
struct Fixture {
    engine::Context context;
    engine::audio::Mixer mixer;
    Fixture() { context.paths().assetRoot = testsupport::sourceDir() + "/tests/fixtures/audio"; }
};

}  // namespace mixertest
