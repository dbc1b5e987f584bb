// The image, letter-sheet and font generators write the same bytes on every run,
// in the 1x set and the 2x one, and what they write is what resources/ and
// resources-2x/ hold (with the armatures' 2x pictures): a change to a generator
// that was not followed by a run of tools/assetgen/run.sh shows up here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Paths.h"

namespace {

namespace fs = std::filesystem;

const struct {
    const char* program;
    bool only2x;  // its 1x files are checked by tests of their own
} kGenerators[] = {
    {"assetgen_images", false},
    {"assetgen_moji", false},
    {"assetgen_fonts", false},
    {"assetgen_armature", true},
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every file under root, as paths relative to it, sorted.
std::vector<std::string> listFiles(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

class Reproducible : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& g : kGenerators) {
            const fs::path p = fs::path(FUWARIKA_BINARY_DIR) / "bin" / g.program;
            if (!fs::exists(p)) GTEST_SKIP() << p << " is not built (cairo, pango or freetype missing?)";
        }
    }

    // Runs every generator of the set into a fresh folder; returns it.
    static std::string generate(const std::string& tag, int scale) {
        const std::string dir = testsupport::makeTempDir(tag);
        for (const auto& g : kGenerators) {
            if (g.only2x && scale == 1) continue;
            // Both paths come from the build and the test's own temporary folder.
            const std::string cmd = "'" + (fs::path(FUWARIKA_BINARY_DIR) / "bin" / g.program).string() + "' '" + dir +
                                    "'" + (scale == 1 ? "" : " --scale " + std::to_string(scale));
            EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
        return dir;
    }
};

TEST_F(Reproducible, twoRunsGiveTheSameBytesAndMatchTheCommittedResources) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("the " + std::to_string(scale) + "x set");
        const std::string a = generate("assetgen-a", scale), b = generate("assetgen-b", scale);
        const auto files = listFiles(a);
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files, listFiles(b));
        const fs::path committed = testsupport::resourcesDir() + (scale == 1 ? "" : "-2x");
        for (const auto& f : files) {
            const std::string bytes = readAll(fs::path(a) / f);
            EXPECT_EQ(bytes, readAll(fs::path(b) / f)) << f << " differs between two runs";
            ASSERT_TRUE(fs::exists(committed / f)) << f << " is generated but not in " << committed;
            EXPECT_TRUE(bytes == readAll(committed / f))
                << committed / f << " is stale: run tools/assetgen/run.sh and commit";
        }
    }
}

}  // namespace
