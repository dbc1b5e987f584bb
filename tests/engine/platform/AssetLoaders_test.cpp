// Every asset loader reads through the engine's file reader: a FIFO, a device or a
// file over its kind's limit in place of an asset is refused with its path and
// the reason, and never waits or floods the memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "FileTraps.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/armature/ArmatureParser.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundData.h"
#include "engine/core/Context.h"
#include "engine/render/BitmapFontCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/TextureCache.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

namespace {

using engine::Context;

// One row per kind of asset. The limit comes from the loader's own constant, so the oversized file
// follows when that constant changes.
struct Loader {
    const char* name;
    const char* asset;  // asset path, under a folder of its own
    size_t limit;
    std::function<bool(Context&, const std::string&)> load;  // true when it loaded
};

// Crossed with kTraps below: six loaders by three traps make eighteen tests. Each asset path is
// relative to the asset root, and the logged error must contain it as written here.
const Loader kLoaders[] = {
    {"image", "Menu/Start.png", engine::render::Image::kMaxFileBytes,
     [](Context& c, const std::string& p) { return bool(c.get<engine::render::TextureCache>().addImage(p)); }},
    {"sprite_sheet", "Moji.plist", engine::render::kMaxSheetFileBytes,
     [](Context& c, const std::string& p) {
         return c.get<engine::render::SpriteFrameCache>().addSpriteFramesWithFile(p);
     }},
    {"bitmap_font", "fonts/Gold.fnt", engine::render::BitmapFont::kMaxFileBytes,
     [](Context& c, const std::string& p) { return bool(c.get<engine::render::BitmapFontCache>().font(p)); }},
    {"armature", "AnimExport/Export/A/A.ExportJson", engine::armature::ParseLimits::maxTextBytes,
     [](Context& c, const std::string& p) {
         return c.get<engine::armature::ArmatureDataCache>().addArmatureFileInfo(p);
     }},
    {"sound_effect", "Sound/Se/Puni.ogg", engine::audio::kMaxSoundFileBytes,
     [](Context&, const std::string& p) {
         engine::audio::Mixer mixer;
         // The test allows one error per load, so preloading and then playing the same refused
         // effect must log it once between them, not once each.
         mixer.preloadEffect(p);
         mixer.playEffect(p, false, 1, 0, 1);
         // The check that nothing loaded holds by itself for this row; the single logged error is
         // what proves the refusal.
         return false;  // an effect that loads gives no error: the log tells
     }},
    {"music", "Sound/Bgm/Menu.ogg", engine::audio::kMaxSoundFileBytes,
     [](Context&, const std::string& p) {
         engine::audio::Mixer mixer;
         mixer.playMusic(p, true);
         return mixer.isMusicPlaying();
     }},
};

struct Trap {
    const char* name;
    // Matched as a substring of the error. "larger than the" stops short of the size because each
    // loader has its own limit.
    const char* reason;
    void (*make)(const std::string& file, size_t limit);
};

const Trap kTraps[] = {
    {"fifo", "is a FIFO", [](const std::string& f, size_t) { filetraps::makeFifo(f); }},
    {"dev_zero", "is a character device",
     [](const std::string& f, size_t) { std::filesystem::create_symlink("/dev/zero", f); }},
    {"over_the_limit", "larger than the",
     [](const std::string& f, size_t limit) { filetraps::makeSparse(f, limit + 1); }},
};

class AssetLoaderTraps : public ::testing::TestWithParam<std::tuple<Loader, Trap>> {};

TEST_P(AssetLoaderTraps, AreRefusedWithThePathAndTheReason) {
    const auto& [loader, trap] = GetParam();
    const std::string root = testsupport::makeTempDir(std::string("loader_") + loader.name + "_" + trap.name);
    const std::string file = root + "/" + loader.asset;
    // The traps create only the last name in the path, and an armature, for one, lies three
    // folders down.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    trap.make(file, loader.limit);

    testsupport::ErrorLog log;
    Context context;
    context.paths().assetRoot = root;
    // Starts true, so the test passes only if the load ran and returned false.
    bool loaded = true;
    // The helper needs the full path to open a stuck FIFO for writing, while the loader gets the
    // relative one. It waits for the read to end before returning, so the locals captured by
    // reference outlive it.
    filetraps::runWithoutHanging(file, [&] { loaded = loader.load(context, loader.asset); });
    EXPECT_FALSE(loaded);
    // Fatal on a mismatch, because the next two lines index the first error.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(loader.asset), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find(trap.reason), std::string::npos) << log.errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Loaders, AssetLoaderTraps,
                         ::testing::Combine(::testing::ValuesIn(kLoaders), ::testing::ValuesIn(kTraps)),
                         [](const auto& info) {
                             // Gives names such as image_fifo; gtest wants them unique and made of
                             // letters, digits and underscores.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
