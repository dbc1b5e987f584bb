// Every way a saved file can come back damaged: cut at each byte, each bit flipped,
// empty, garbage, lines out of place under a good checksum. None may crash, none may pass for good data,
// and none may reset the profile silently.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

#include "StoreFixtures.h"
#include "engine/storage/Crc32.h"

using namespace storetest;
namespace fs = std::filesystem;
namespace format = engine::storage::format;

namespace {

struct Damage {
    std::string name;
    std::string bytes;
};

// A file with a correct checksum around a body the parser must still refuse.
std::string sealedV2(const std::string& body, int count) {
    std::string text = "fuwarika-store 2\n" + body;
    char trailer[32];
    std::snprintf(trailer, sizeof trailer, "end %d %08x\n", count, static_cast<unsigned>(engine::storage::crc32(text)));
    return text + trailer;
}

std::vector<Damage> damagesOf(const std::string& good) {
    std::vector<Damage> out;
    for (std::size_t n = 0; n < good.size(); ++n) out.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string b = good;
            b[i] = static_cast<char>(b[i] ^ (1 << bit));
            out.push_back({"byte " + std::to_string(i) + " bit " + std::to_string(bit), b});
        }
    }
    std::mt19937 rng(7);
    std::string noise(300, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    out.push_back({"random bytes", noise});
    out.push_back({"zeros", std::string(good.size(), '\0')});
    out.push_back({"text", "LEVEL=12\nMONEY=5\n"});
    out.push_back({"doubled", good + good});
    out.push_back({"key twice under a good checksum", sealedV2("int LEVEL 1\nint LEVEL 2\n", 2)});
    out.push_back({"bad key under a good checksum", sealedV2("int %zz 1\n", 1)});
    return out;
}

// One scratch directory per test, emptied for each case: thousands of cases should
// not leave thousands of directories behind, and a failing case stays to be looked at.
std::string freshCaseDir(const std::string& base) {
    std::string dir = base + "/case";
    fs::remove_all(dir);
    fs::create_directory(dir);
    return dir;
}

}  // namespace

TEST(StoreCorruption, DamagedMainFallsBackToTheBackupEveryTime) {
    const std::string good = *format::encode(profileFor(2));
    const std::string older = *format::encode(profileFor(1));
    const std::string base = testsupport::makeTempDir("store-corrupt");
    int tried = 0;
    for (const Damage& d : damagesOf(good)) {
        SCOPED_TRACE(d.name);
        std::string dir = freshCaseDir(base);
        std::string main = dir + "/profile.store";
        writeFile(main, d.bytes);
        writeFile(main + ".bak", older);
        LogCatcher log;
        Session s(dir);
        ASSERT_EQ(s.store.values(), profileFor(1));
        EXPECT_EQ(s.store.source(), engine::storage::KeyValueStore::Source::Backup);
        EXPECT_TRUE(log.said(main + " is damaged")) << log.all();
        EXPECT_EQ(readFile(main + ".corrupt-0"), d.bytes) << "kept aside byte for byte";
        EXPECT_EQ(readFile(main + ".bak"), older);
        ++tried;
    }
    std::printf("store corruption: %d damaged main files\n", tried);
}

TEST(StoreCorruption, DamagedMainAndBackupGiveReportedDefaults) {
    const std::string good = *format::encode(profileFor(2));
    const std::string base = testsupport::makeTempDir("store-corrupt2");
    int tried = 0;
    for (const Damage& d : damagesOf(good)) {
        SCOPED_TRACE(d.name);
        std::string dir = freshCaseDir(base);
        std::string main = dir + "/profile.store";
        writeFile(main, d.bytes);
        writeFile(main + ".bak", d.bytes);
        LogCatcher log;
        Session s(dir);
        ASSERT_TRUE(s.store.values().empty());
        EXPECT_EQ(s.store.source(), engine::storage::KeyValueStore::Source::Nothing);
        EXPECT_TRUE(log.said(main + " is damaged")) << log.all();
        EXPECT_TRUE(log.said(main + ".bak is damaged")) << log.all();
        EXPECT_TRUE(log.said("using the default values")) << log.all();
        EXPECT_TRUE(fs::exists(main + ".corrupt-0"));
        EXPECT_TRUE(fs::exists(main + ".bak.corrupt-0"));
        ++tried;
    }
    std::printf("store corruption: %d damaged main and backup pairs\n", tried);
}
