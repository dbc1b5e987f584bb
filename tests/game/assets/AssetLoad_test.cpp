// Every asset the game names loads through the engine with no error, with the 1x
// pictures and with the 2x ones: the paths are collected from the game's sources
// (formatted names expanded over their ranges), plus the images, letter frames
// and fonts the screens are designed with, so the set is checked before every
// scene is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/armature/ArmatureDataCache.h"
#include "engine/audio/SoundData.h"
#include "engine/core/Context.h"
#include "engine/platform/Log.h"
#include "engine/render/BitmapFontCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/TextureCache.h"
#include "support/AssetNames.h"
#include "support/Paths.h"
#include "support/SourceScan.h"

namespace {

namespace fs = std::filesystem;

// The images, frames and fonts the screens are designed with (the armatures and
// sounds are checked where the code names them).
std::vector<std::string> designedAssets() {
    std::vector<std::string> v = {"Logo.png",           "BgMain.png",
                                  "BgMainEff.png",      "BgPink.png",
                                  "Pika.png",           "GrowthGageWaku.png",
                                  "GrowthGage.png",     "Heart.png",
                                  "Back.png",           "aniMomo.png",
                                  "Moji.plist",         "fonts/Nikumaru.fnt",
                                  "fonts/GoldFont.fnt", "fonts/GrouwthFont_Area-export.fnt"};
    for (const char* m : {"BgMenu",       "StartBtn",   "EndlessBtn",      "MatingBtn",        "RankingBtn",
                          "OptionIcon",   "HelpIcon",   "AchievementIcon", "PrivacyPolicy_JP", "MenuWindow",
                          "ResultWindow", "Multiply",   "NewRecord",       "AdWindow",         "AdYes",
                          "AdNo",         "TwitterBtn", "OptionWindow",    "OnButton",         "OffButton",
                          "OtherApp",     "CloseButton"})
        v.push_back(std::string("Menu/") + m + ".png");
    for (const char* r :
         {"CurtainBG", "RouletteWaku", "RouletteEff", "RouletteTitle", "RouletteTitleLight_00", "RouletteTitleLight_01",
          "MoneyDisp", "RouletteEasyBtn", "RouletteNormalBtn", "RouletteHardBtn", "Stop", "Window"})
        v.push_back(std::string("RouletteMenu/") + r + ".png");
    // The same expansion the source scan uses, so the two cannot drift apart.
    const testsupport::SourceStatement formats{
        "(designed)",
        0,
        {"Confetti_%d.png", "Hukidasi_%d%d.png", "Help/Help_%02d.png", "RouletteMenu/Bet_%d.png",
         "RouletteMenu/Roulette_%02d.png", "RouletteMenu/ResultFont_%d.png", "Moji_%02d.png", "Moji_C_%02d.png",
         "Moji_Slide_%02d.png", "Moji_Slide_C_%02d.png", "Moji_SlideOn_%02d.png", "Moji_SlideOn_C_%02d.png"},
        {}};
    std::vector<std::string> problems;
    for (const auto& ref : testsupport::collectAssetRefs({formats}, problems)) v.push_back(ref.path);
    EXPECT_TRUE(problems.empty());
    return v;
}

class AssetLoad : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        context_.paths().assetRoot = testsupport::resourcesDir();
        context_.paths().pictureScale = GetParam();
        // Frame names of every sheet in resources/, so a ".png" that is a frame is
        // looked up as one rather than as a file.
        for (const auto& e : fs::recursive_directory_iterator(testsupport::resourcesDir())) {
            if (e.path().extension() != ".plist") continue;
            std::ifstream in(e.path());
            std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            const auto sheet = engine::render::parseSpriteSheet(xml, error);
            const std::string rel = fs::relative(e.path(), testsupport::resourcesDir()).string();
            ASSERT_TRUE(sheet) << rel << ": " << error;
            ASSERT_TRUE(context_.get<engine::render::SpriteFrameCache>().addSpriteFramesWithFile(rel)) << rel;
            for (const auto& f : sheet->frames) frames_.insert(f.name);
        }
    }

    // Loads one asset through the engine's loader for its kind.
    ::testing::AssertionResult load(const std::string& path) {
        const int before = engine::log::errorCount();
        bool ok = false;
        if (frames_.count(path)) {
            ok = context_.get<engine::render::SpriteFrameCache>().getSpriteFrameByName(path) != nullptr;
        } else if (path.ends_with(".png")) {
            ok = context_.get<engine::render::TextureCache>().addImage(path) != nullptr;
        } else if (path.ends_with(".plist")) {
            ok = context_.get<engine::render::SpriteFrameCache>().addSpriteFramesWithFile(path);
        } else if (path.ends_with(".fnt")) {
            ok = context_.get<engine::render::BitmapFontCache>().font(path) != nullptr;
        } else if (path.ends_with(".ExportJson")) {
            ok = context_.get<engine::armature::ArmatureDataCache>().addArmatureFileInfo(path);
        } else if (path.ends_with(".ogg")) {
            // Decoded whole, as the mixer does for an effect (music streams the same bytes).
            engine::audio::FileBytes bytes;
            std::string error;
            ok = engine::audio::readSoundFile(context_.paths().asset(path), bytes, error) &&
                 engine::audio::decodeSound(bytes, error) != nullptr;
            if (!ok) return ::testing::AssertionFailure() << path << ": " << error;
        }
        const int errors = engine::log::errorCount() - before;
        if (ok && errors == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path << (ok ? "" : " did not load") << ", " << errors << " error(s)";
    }

    engine::Context context_;
    std::set<std::string> frames_;
};

TEST_P(AssetLoad, designedImagesFramesAndFontsLoad) {
    for (const auto& path : designedAssets()) EXPECT_TRUE(load(path));
}

TEST_P(AssetLoad, everyAssetTheGameNamesLoads) {
    std::vector<std::string> problems;
    const auto refs =
        testsupport::collectAssetRefs(testsupport::scanStatements(testsupport::sourceDir() + "/game"), problems);
    for (const auto& p : problems) ADD_FAILURE() << p;
    for (const auto& ref : refs) EXPECT_TRUE(load(ref.path)) << "named at game/" << ref.where;
    // The scenes name dozens of assets; once they are written, an empty scan
    // means the scanner no longer sees them.
    if (fs::exists(testsupport::sourceDir() + "/game/scenes/play")) {
        EXPECT_GE(refs.size(), 20u);
    }
}

// The armatures, movements and bones the code asks for by name exist in the
// animation files the code loads (a misspelt movement would silently not play).
TEST_P(AssetLoad, armaturesMovementsAndBonesTheGameNamesExist) {
    const auto statements = testsupport::scanStatements(testsupport::sourceDir() + "/game");
    std::vector<std::string> problems;
    auto& cache = context_.get<engine::armature::ArmatureDataCache>();
    std::vector<std::shared_ptr<const engine::armature::ArmatureData>> loaded;
    for (const auto& ref : testsupport::collectAssetRefs(statements, problems)) {
        if (!ref.path.ends_with(".ExportJson")) continue;
        ASSERT_TRUE(load(ref.path));
        const std::string name = fs::path(ref.path).stem().string();
        if (auto data = cache.getArmatureData(name)) loaded.push_back(data);
    }
    auto anyHas = [&](auto&& pred) {
        return std::any_of(loaded.begin(), loaded.end(), [&](const auto& d) { return pred(*d); });
    };
    for (const auto& st : statements) {
        const std::string at = "game/" + st.file + ":" + std::to_string(st.line);
        for (const auto& a : testsupport::firstArguments(st, "Armature::create"))
            EXPECT_TRUE(cache.getArmatureData(a) != nullptr) << at << ": armature \"" << a << "\" is not loaded";
        for (const char* call : {"play", "getMovementFrameCount"})
            for (const auto& m : testsupport::firstArguments(st, call)) {
                if (testsupport::hasAssetExtension(m)) continue;  // a sound played by path, not a movement
                EXPECT_TRUE(anyHas([&](const auto& d) { return d.movementIndex(m) >= 0; }))
                    << at << ": no loaded armature has the movement \"" << m << "\"";
            }
        for (const auto& b : testsupport::firstArguments(st, "getBone"))
            EXPECT_TRUE(anyHas([&](const auto& d) { return d.boneIndex(b) >= 0; }))
                << at << ": no loaded armature has the bone \"" << b << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(PictureSets, AssetLoad, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "x"; });

}  // namespace
