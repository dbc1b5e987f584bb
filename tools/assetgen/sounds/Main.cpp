// assetgen_sounds RESOURCES_DIR        every effect and music loop of the game
// assetgen_sounds --fixtures DIR       the mixer tests' tone files
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetgen/sounds/Fixtures.h"
#include "tools/assetgen/sounds/GameSounds.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--fixtures") == 0) return sounds::writeFixtures(argv[2]) ? 0 : 1;
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: assetgen_sounds RESOURCES_DIR | --fixtures DIR\n");
        return 2;
    }
    return sounds::writeGameSounds(argv[1]) ? 0 : 1;
}
