// How long a drawn frame of the result screen takes once its confetti are at their
// steady number (one piece every fourth frame for about 240 frames each, with the
// glow pulsing and the rows shown): the scene's update, the pieces' own updates
// and the software renderer's full frame. Prints the mean milliseconds per frame;
// a 60 Hz frame has 16.7.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/platform/RecordingBridge.h"
#include "engine/render/Renderer.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/scenes/result/ResultScene.h"
#include "game/sound/SoundManager.h"

int main(int argc, char** argv) {
    // The game's assets: given, or found beside this source file.
    std::string assets = argc > 1 ? argv[1] : std::string(__FILE__);
    if (argc <= 1) assets = assets.substr(0, assets.rfind("/bench/")) + "/resources";
    engine::HeadlessDriver::Options options;
    options.assetRoot = assets;
    options.writableDir = "/tmp";
    engine::HeadlessDriver driver(options);
    driver.context().setBridge(std::make_unique<engine::platform::RecordingBridge>());
    auto& renderer = driver.context().get<engine::render::Renderer>();

    g_GameData = GameData{};
    g_GameData.level = 1;
    g_GameData.sugar = g_GameData.fragrance = g_GameData.color = g_GameData.size = 100;
    g_GameStatus.growth = 23456789;
    g_GameStatus.expPoints = 1234;
    std::srand(1);

    auto scene = ResultScene::createScene();
    if (!scene) {
        std::fprintf(stderr, "no result scene (assets at %s?)\n", assets.c_str());
        return 1;
    }
    driver.director().runWithScene(scene);
    driver.step(400);  // reveal done, confetti at their steady number

    auto* holder = scene->getChildren().front()->getChildByName("NODE_CONFETTI");
    const int frames = 600;
    size_t pieces = 0;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        driver.step();
        pieces += holder->getChildrenCount();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    std::printf("frames: %d, confetti alive on average: %.1f, quads in the last frame: %d\n", frames,
                double(pieces) / frames, renderer.quadsDrawn());
    SoundManager::deleteInstance();
    std::printf("result_frame: %.2f ms\n", ms);
    return 0;
}
