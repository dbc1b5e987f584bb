// The image, letter-sheet and font generators write the same bytes on every run,
// and what they write is what resources/ holds: a change to a generator that
// was not followed by a run of tools/assetgen/run.sh shows up here.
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

const char* const kGenerators[] = {"assetgen_images", "assetgen_moji", "assetgen_fonts"};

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
        for (const char* g : kGenerators) {
            const fs::path p = fs::path(FUWARIKA_BINARY_DIR) / "bin" / g;
            if (!fs::exists(p)) GTEST_SKIP() << p << " is not built (cairo, pango or freetype missing?)";
            programs_.push_back(p.string());
        }
    }

    // Runs every generator into a fresh folder; returns it.
    std::string generate(const std::string& tag) {
        const std::string dir = testsupport::makeTempDir(tag);
        for (const auto& p : programs_) {
            // Both paths come from the build and the test's own temporary folder.
            const std::string cmd = "'" + p + "' '" + dir + "'";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
        return dir;
    }

    std::vector<std::string> programs_;
};

TEST_F(Reproducible, twoRunsGiveTheSameBytesAndMatchTheCommittedResources) {
    const std::string a = generate("assetgen-a"), b = generate("assetgen-b");
    const auto files = listFiles(a);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files, listFiles(b));
    const fs::path committed = testsupport::resourcesDir();
    for (const auto& f : files) {
        const std::string bytes = readAll(fs::path(a) / f);
        EXPECT_EQ(bytes, readAll(fs::path(b) / f)) << f << " differs between two runs";
        ASSERT_TRUE(fs::exists(committed / f)) << f << " is generated but not in resources/";
        EXPECT_TRUE(bytes == readAll(committed / f))
            << "resources/" << f << " is stale: run tools/assetgen/run.sh and commit";
    }
}

}  // namespace
