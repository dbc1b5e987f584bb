// What every fuzz target uses to stop on a broken promise: a trap, so libFuzzer
// saves the input as a crash, with the promise named on stderr.
#pragma once

#include <cstdio>

namespace fuzz {

inline void check(bool ok, const char* target, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s fuzz: %s\n", target, what);
        __builtin_trap();
    }
}

}  // namespace fuzz
