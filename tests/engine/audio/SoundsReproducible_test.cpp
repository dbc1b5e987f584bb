// The sound generator writes exactly the committed files: it is reproducible, and a
// change to it that was not followed by a run into resources/ shows up here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/Paths.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SoundsReproducible, GeneratorWritesTheCommittedBytes) {
    const fs::path program = fs::path(FUWARIKA_BINARY_DIR) / "bin" / "assetgen_sounds";
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built (libvorbisenc missing?)";
    const std::string dir = testsupport::makeTempDir("sounds");
    // Both paths come from the build and the test's own temporary folder.
    const std::string cmd = "'" + program.string() + "' '" + dir + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const fs::path committed = fs::path(testsupport::resourcesDir()) / "Sound";
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(dir) / "Sound")) {
        if (!e.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(e.path(), fs::path(dir) / "Sound");
        EXPECT_TRUE(readAll(e.path()) == readAll(committed / relative)) << relative << " differs from resources/Sound";
    }
    EXPECT_EQ(files, 14);
}

}  // namespace
