// The player's secret: 128 random bits made once and kept, readable by its owner
// only; a damaged file is kept aside and a new secret made.
#include "Secret.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/Paths.h"

namespace {

TEST(Secret, MadeOnceKeptForItsOwnerAndReadBackAsItWas) {
    const std::string dir = testsupport::makeTempDir("secret");
    std::string why;
    auto first = online::Secret::loadOrMake(dir, why);
    ASSERT_TRUE(first) << why;
    EXPECT_TRUE(online::Secret::isValid(*first));
    // The file holds the secret and one closing newline, while the returned string comes without
    // it.
    EXPECT_EQ(testsupport::readFile(dir + "/online.secret"), *first + "\n");
    struct stat st {};
    ASSERT_EQ(stat((dir + "/online.secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Both sides are optionals and first holds a value, so a failed second load would not compare
    // equal either.
    EXPECT_EQ(online::Secret::loadOrMake(dir, why), first);

    auto other = online::Secret::loadOrMake(testsupport::makeTempDir("secret"), why);
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *first);
    auto replaced = online::Secret::replace(dir, why);
    ASSERT_TRUE(replaced);
    EXPECT_NE(*replaced, *first);
    // Loading again shows that replace wrote the new secret to the folder and did not just return
    // it.
    EXPECT_EQ(online::Secret::loadOrMake(dir, why), replaced);
}

TEST(Secret, ADamagedFileIsKeptAsideAndANewSecretMade) {
    // Empty, too short, upper-case and non-hex contents all have to count as damage.
    for (const char* damage : {"", "3f2a", "3F2A0000000000000000000000000000\n", "not hex at all, but 32 bytes long"}) {
        SCOPED_TRACE(damage);
        const std::string dir = testsupport::makeTempDir("secret");
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before loadOrMake reads them.
        std::ofstream(dir + "/online.secret") << damage;
        std::string why;
        auto secret = online::Secret::loadOrMake(dir, why);
        ASSERT_TRUE(secret) << why;
        EXPECT_TRUE(online::Secret::isValid(*secret));
        // Each round has a new folder, so the file set aside gets number 0, with its bytes
        // unchanged.
        EXPECT_EQ(testsupport::readFile(dir + "/online.secret.corrupt-0"), damage);
    }
    const std::string dir = testsupport::makeTempDir("secret");
    std::filesystem::create_directory(dir + "/online.secret");  // not a file at all
    std::string why;
    EXPECT_FALSE(online::Secret::loadOrMake(dir, why));
    EXPECT_NE(why.find("online.secret"), std::string::npos) << why;
}

}  // namespace
