/*
 * Makes scratch directories and reads whole files for the tests.
 */
#include "support/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

std::string makeTempDir(const std::string& tag) {
    std::filesystem::path base = std::filesystem::temp_directory_path() / "fuwarika-tests";
    std::filesystem::create_directories(base);
    // mkdtemp replaces the six X's in place, so the path must be a writable buffer and holds the
    // real name afterwards.
    std::string pattern = (base / (tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    return pattern;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testsupport
