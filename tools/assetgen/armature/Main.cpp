// Writes the game's skeletal animations under the resources folder named on the
// command line; with --scale 2 only their pictures, for the 2x set.
// Usage: assetgen_armature <resources-dir> [--scale 1|2]
#include <cstdio>
#include <string>

#include "tools/assetgen/armature/Builders.h"
#include "tools/assetgen/common/Draw.h"

int main(int argc, char** argv) {
    std::string out;
    if (!assetgen::readPictureArguments(argc, argv, out)) return 2;
    using namespace assetgen::armature;
    int failed = makeMomoAnim(out) + makeReadyGo(out) + makeGuide(out) + makeEnd(out) + makeCurtainAnim(out);
    assetgen::releaseFontCaches();  // so a leak check sees only our own allocations
    if (failed) std::fprintf(stderr, "assetgen_armature: %d file(s) not written\n", failed);
    return failed ? 1 : 0;
}
