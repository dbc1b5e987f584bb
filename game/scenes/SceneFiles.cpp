/*
 * Builds, for each target scene, the list of asset files it will read, and queues such a list for
 * early decoding. A scene change calls nextFiles, which puts the help picture first and lets one
 * builder per scene append the rest; preload then walks the list and hands each entry to the cache
 * or audio call for its kind. The lists are only hints kept by hand beside the scenes, so a
 * changed asset name has to be changed here as well to keep its head start.
 */
#include "game/scenes/SceneFiles.h"

#include <cstdio>
#include <initializer_list>

#include "engine/armature/ArmatureDataCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Context.h"
#include "engine/render/BitmapFontCache.h"
#include "engine/render/TextureCache.h"
#include "game/data/GameStatus.h"
#include "game/scenes/common/SceneChangeScene.h"

namespace scenes {

namespace {

constexpr const char* kPlainFont = "fonts/Nikumaru.fnt";

void add(Files& files, File::Kind kind, std::initializer_list<const char*> paths) {
    for (const char* path : paths) files.push_back({kind, path});
}

// A numbered series: "RouletteMenu/Bet_%d.png" for 0..count-1.
void addSeries(Files& files, File::Kind kind, const char* format, int count) {
    // One buffer serves the whole series because each File copies the path into its own string. A
    // name over 63 characters would be cut short, not overflow.
    char path[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(path, sizeof path, format, i);
        files.push_back({kind, path});
    }
}

// The menu's build, then its option window and four-page guide.
void mainMenu(Files& f) {
    add(f, File::Image,
        {"Menu/BgMenu.png", "Menu/StartBtn.png", "Menu/EndlessBtn.png", "Menu/MatingBtn.png", "Menu/RankingBtn.png",
         "Menu/OptionIcon.png", "Menu/HelpIcon.png", "Menu/AchievementIcon.png", "Menu/PrivacyPolicy_JP.png",
         "Menu/MenuWindow.png", "aniMomo.png"});
    add(f, File::Font, {kPlainFont});
    add(f, File::Music, {"Sound/Bgm/Menu.ogg"});
    add(f, File::Image,
        {"Menu/OptionWindow.png", "Menu/OnButton.png", "Menu/OffButton.png", "Menu/OtherApp.png",
         "Menu/CloseButton.png"});
    // %02d pads the number, giving Help_00.png to Help_03.png, the same names nextFiles forms from
    // a help type.
    addSeries(f, File::Image, "Help/Help_%02d.png", 4);
}

// The play's build, its music, then its hearts, drops and time-over sign.
void game(Files& f, bool endless) {
    add(f, File::Image,
        {"BgMain.png", "BgMainEff.png", "BgPink.png", "Pika.png", "GrowthGageWaku.png", "GrowthGage.png"});
    add(f, File::Armature,
        {"AnimExport/Export/MomoAnim/MomoAnim.ExportJson", "AnimExport/Export/ReadyGo/ReadyGo.ExportJson",
         "AnimExport/Export/Guide/Guide.ExportJson"});
    add(f, File::Font, {"fonts/GrouwthFont_Area-export.fnt"});
    // Only the endless list asks for the back button's picture.
    if (endless) add(f, File::Image, {"Back.png"});
    add(f, File::Music, {endless ? "Sound/Bgm/Endless.ogg" : "Sound/Bgm/GamePlay.ogg"});
    add(f, File::Image, {"Heart.png"});
    // The tens digit is part of the format: this line yields Hukidasi_00.png to Hukidasi_02.png,
    // the next Hukidasi_10.png to Hukidasi_12.png.
    addSeries(f, File::Image, "Hukidasi_0%d.png", 3);
    addSeries(f, File::Image, "Hukidasi_1%d.png", 3);
    add(f, File::Armature, {"AnimExport/Export/End/End.ExportJson"});
}

// The result's build, then its bonus offer, finish buttons and confetti.
void result(Files& f) {
    add(f, File::Image, {"Menu/BgMenu.png", "Menu/ResultWindow.png"});
    add(f, File::Font, {kPlainFont, "fonts/GoldFont.fnt"});
    // Result.ogg is not among the effects of logoStepFiles, so it is requested here, and again by
    // the roulette's list together with GameOver.ogg.
    add(f, File::Effect, {"Sound/Se/Result.ogg"});
    add(f, File::Image,
        {"Menu/Multiply.png", "Menu/NewRecord.png", "Menu/AdWindow.png", "Menu/AdYes.png", "Menu/AdNo.png",
         "Menu/TwitterBtn.png", "Back.png"});
    addSeries(f, File::Image, "Confetti_%d.png", 3);
}

// The roulette's build, then the wheel and the result window of every grade.
void mating(Files& f) {
    add(f, File::Image,
        {"RouletteMenu/CurtainBG.png", "RouletteMenu/RouletteWaku.png", "RouletteMenu/RouletteEff.png"});
    add(f, File::Armature, {"AnimExport/Export/CurtainAnim/CurtainAnim.ExportJson"});
    add(f, File::Image,
        {"RouletteMenu/RouletteTitle.png", "RouletteMenu/RouletteTitleLight_00.png",
         "RouletteMenu/RouletteTitleLight_01.png", "RouletteMenu/RouletteEasyBtn.png",
         "RouletteMenu/RouletteNormalBtn.png", "RouletteMenu/RouletteHardBtn.png", "Back.png",
         "RouletteMenu/MoneyDisp.png"});
    addSeries(f, File::Image, "RouletteMenu/Bet_%d.png", 4);
    add(f, File::Font, {kPlainFont});
    add(f, File::Music, {"Sound/Bgm/Roulette.ogg"});
    // Five wheel pictures, Roulette_00.png to Roulette_04.png.
    addSeries(f, File::Image, "RouletteMenu/Roulette_%02d.png", 5);
    add(f, File::Image, {"RouletteMenu/Stop.png", "RouletteMenu/Window.png"});
    addSeries(f, File::Image, "RouletteMenu/ResultFont_%d.png", 5);
    add(f, File::Effect, {"Sound/Se/Result.ogg", "Sound/Se/GameOver.ogg"});
    addSeries(f, File::Image, "Confetti_%d.png", 3);
}

}  // namespace

const Files& logoStepFiles() {
    // Built on the first call and kept, so the returned reference stays valid. The logo scene uses
    // the list twice: to decode ahead, then in loadResources, where each Effect entry is loaded
    // into the sound manager. An effect added here is therefore loaded there too.
    static const Files files = [] {
        Files f;
        add(f, File::Image, {"Moji.png"});
        add(f, File::Effect,
            {"Sound/Se/End.ogg", "Sound/Se/Go.ogg", "Sound/Se/Ready.ogg", "Sound/Se/Puni.ogg",
             "Sound/Se/RouletteMove.ogg", "Sound/Se/RouletteStop.ogg", "Sound/Se/TimeCount.ogg",
             "Sound/Se/TimeCountRed.ogg"});
        return f;
    }();
    return files;
}

Files nextFiles(int next, int helpType) {
    Files f;
    // The help picture goes first because it is shown before the target scene. A result's first
    // help has type 1, which gives "Help/Help_01.png"; a negative type adds nothing.
    if (helpType >= 0) {
        char path[32];
        std::snprintf(path, sizeof path, "Help/Help_%02d.png", helpType);
        f.push_back({File::Image, path});
    }
    switch (next) {
        case SceneChangeScene::NEXT_MAIN_MENU: mainMenu(f); break;
        // The mode is read at the moment of the call, so it must be set before the scene change
        // starts; otherwise the list would name the other mode's music.
        case SceneChangeScene::NEXT_GAME: game(f, g_GameStatus.isEndlessMode()); break;
        case SceneChangeScene::NEXT_RESULT: result(f); break;
        case SceneChangeScene::NEXT_MATING: mating(f); break;
        // NEXT_NONE or an unknown value adds no scene files, leaving the help picture alone or an
        // empty list.
        default: break;
    }
    return f;
}

void preload(const Files& files) {
    engine::Context& context = engine::Context::current();
    for (const File& file : files) {
        // There is no default case: a new File::Kind needs its own line here, or its files are
        // skipped silently and get no head start.
        switch (file.kind) {
            case File::Image: context.get<engine::render::TextureCache>().prefetch(file.path); break;
            case File::Font: context.get<engine::render::BitmapFontCache>().prefetch(file.path); break;
            case File::Armature: context.get<engine::armature::ArmatureDataCache>().prefetch(file.path); break;
            case File::Effect: context.audio().prefetchEffect(file.path); break;
            case File::Music: context.audio().prefetchMusic(file.path); break;
        }
    }
}

}  // namespace scenes
