// The whole state of the C library's rand(), as glibc keeps it: the additive table
// of 31 words and the position of its rear index. A session of a profile starts
// from the state the one before ended in, so the whole life of a profile is one
// run of draws that can be replayed from its first seed.
#pragma once

#include <array>
#include <cstdint>

struct RandomState {
    static constexpr int kWords = 31;
    // The next rand() adds r[rear] to r[(rear + 3) % 31], returns that word shifted
    // right by one, and moves both indexes on by one.
    int rear = 0;
    std::array<uint32_t, kWords> r{};
    bool operator==(const RandomState&) const = default;
};

// The generator's state now; reading it changes nothing that rand() will give.
RandomState captureRandomState();
// rand() goes on from `state`. A rear outside 0 to 30 is taken modulo 31.
void restoreRandomState(const RandomState& state);
