// The C library's rand() as glibc computes it (the additive feedback generator
// of degree 31 seeded by a Park-Miller sequence), so that a seed plays the same
// game in a page (whose C library, musl, has a different rand) as in the runner
// and on the desktop. Header-only, so the native tests can hold it against glibc.
#pragma once

#include <cstdint>

namespace web {

class GlibcRandom {
public:
    constexpr GlibcRandom() { seed(1); }

    constexpr void seed(unsigned value) {
        int32_t word = int32_t(value == 0 ? 1 : value);
        r_[0] = uint32_t(word);
        for (int i = 1; i < 31; ++i) {
            // 16807 * word % (2^31 - 1) without overflow (Schrage), as glibc does.
            const int32_t hi = word / 127773, lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0) word += 2147483647;
            r_[i] = uint32_t(word);
        }
        front_ = 3;
        rear_ = 0;
        for (int i = 0; i < 310; ++i) next();  // glibc discards the first 310 values
    }

    // The table in glibc's order and its rear index (the front one is 3 ahead).
    constexpr int rear() const { return rear_; }
    constexpr uint32_t word(int i) const { return r_[i]; }
    constexpr void setState(int rear, const uint32_t (&words)[31]) {
        for (int i = 0; i < 31; ++i) r_[i] = words[i];
        rear_ = ((rear % 31) + 31) % 31;
        front_ = (rear_ + 3) % 31;
    }

    constexpr int next() {
        r_[front_] += r_[rear_];
        const int result = int(r_[front_] >> 1);
        front_ = front_ + 1 == 31 ? 0 : front_ + 1;
        rear_ = rear_ + 1 == 31 ? 0 : rear_ + 1;
        return result;
    }

private:
    uint32_t r_[31] = {};
    int front_ = 3, rear_ = 0;
};

}  // namespace web
