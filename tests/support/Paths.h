// Where tests find the repository's files and a scratch directory of their own.
#pragma once
#include <string>

namespace testsupport {

inline std::string sourceDir() { return FUWARIKA_SOURCE_DIR; }
inline std::string resourcesDir() { return std::string(FUWARIKA_SOURCE_DIR) + "/resources"; }

// A fresh empty directory under the build tree, unique per call; removed by the OS's
// tmp cleaning or the next build, never by the test (so a failure can be inspected).
std::string makeTempDir(const std::string& tag);

// A file's bytes ("" when it cannot be read).
std::string readFile(const std::string& path);

}  // namespace testsupport
