// glibc's generator, read and set through initstate and setstate. Switching tables
// makes glibc write the rear index into the word before the table it leaves
// (5 * rear + 3 for the degree-31 type the default table has), and setstate reads
// it back from there, so the default table is read and written in place while a
// scratch table stands in for a moment. The browser build has its own generator
// (frontends/web/GlibcRand.cpp) and its own pair of these functions.
#if !defined(__EMSCRIPTEN__)

#include "game/app/RandomState.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kType3 = 3, kMaxTypes = 5;

// The default table (its first word being the type and rear), with the scratch
// table in use until `setstate(table)` switches back.
int32_t* leaveDefaultTable() {
    static int32_t scratch[RandomState::kWords + 1];
    return reinterpret_cast<int32_t*>(initstate(1, reinterpret_cast<char*>(scratch), sizeof scratch));
}

}  // namespace

RandomState captureRandomState() {
    int32_t* table = leaveDefaultTable();
    RandomState s;
    s.rear = int(table[0] / kMaxTypes);
    std::memcpy(s.r.data(), table + 1, sizeof s.r);
    setstate(reinterpret_cast<char*>(table));
    return s;
}

void restoreRandomState(const RandomState& state) {
    int32_t* table = leaveDefaultTable();
    const int rear = ((state.rear % RandomState::kWords) + RandomState::kWords) % RandomState::kWords;
    table[0] = kMaxTypes * rear + kType3;
    std::memcpy(table + 1, state.r.data(), sizeof state.r);
    setstate(reinterpret_cast<char*>(table));
}

#endif
