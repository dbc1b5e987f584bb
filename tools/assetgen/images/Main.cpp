// Writes every plain image of the game under the resources folder named on the
// command line. Usage: assetgen_images <resources-dir>
#include <cstdio>

#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/images/Families.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources-dir>\n", argv[0]);
        return 2;
    }
    if (!assetgen::fontsAvailable()) return 1;
    const std::string out = argv[1];
    int failed = 0;
    failed += assetgen::images::makePlayImages(out);
    failed += assetgen::images::makeMenuImages(out);
    failed += assetgen::images::makeHelpImages(out);
    failed += assetgen::images::makeRouletteImages(out);
    failed += assetgen::images::makeIconImages(out);
    failed += assetgen::images::makeLocalImages(out);
    assetgen::releaseFontCaches();
    if (failed) std::fprintf(stderr, "assetgen_images: %d file(s) not written\n", failed);
    return failed ? 1 : 0;
}
