// Writes every plain image of the game under the resources folder named on the
// command line, in the picture set --scale names (1 by default).
// Usage: assetgen_images <resources-dir> [--scale 1|2]
#include <cstdio>

#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Draw.h"
#include "tools/assetgen/images/Families.h"

int main(int argc, char** argv) {
    std::string out;
    if (!assetgen::readPictureArguments(argc, argv, out)) return 2;
    if (!assetgen::fontsAvailable()) return 1;
    int failed = 0;
    failed += assetgen::images::makePlayImages(out);
    failed += assetgen::images::makeMenuImages(out);
    failed += assetgen::images::makeHelpImages(out);
    failed += assetgen::images::makeRouletteImages(out);
    // The icons are drawn at every size the systems ask for; the game shows none.
    if (assetgen::pictureScale() == 1) failed += assetgen::images::makeIconImages(out);
    failed += assetgen::images::makeLocalImages(out);
    assetgen::releaseFontCaches();
    if (failed) std::fprintf(stderr, "assetgen_images: %d file(s) not written\n", failed);
    return failed ? 1 : 0;
}
