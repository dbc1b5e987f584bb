// Writes the game's skeletal animations under the resources folder named on the
// command line. Usage: assetgen_armature <resources-dir>
#include <cstdio>
#include <string>

#include "tools/assetgen/armature/Builders.h"
#include "tools/assetgen/common/Draw.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources-dir>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    using namespace assetgen::armature;
    int failed = makeMomoAnim(out) + makeReadyGo(out) + makeGuide(out) + makeEnd(out) + makeCurtainAnim(out);
    assetgen::releaseFontCaches();  // so a leak check sees only our own allocations
    if (failed) std::fprintf(stderr, "assetgen_armature: %d file(s) not written\n", failed);
    return failed ? 1 : 0;
}
