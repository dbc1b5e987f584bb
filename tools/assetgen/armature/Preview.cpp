// Renders poses of a generated armature through the engine's own renderer, as the
// game would show them, in a grid on one 640 x 960 frame saved as PNG.
// Usage: assetgen_armature_preview <resources> <out.png> <armature> <cols> <scale>
//        <offsetY> <movement:frame>...   (movement "-" is the rest pose)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"

using namespace engine;

int main(int argc, char** argv) {
    // Seven entries, the program name included, come before the poses, so eight guarantees at
    // least one pose and the row count below cannot be zero. Wrong usage exits with 2, a failed
    // load or save with 1.
    if (argc < 8) {
        std::fprintf(stderr,
                     "usage: %s <resources> <out.png> <armature> <cols> <scale> <offsetY> <movement:frame>...\n",
                     argv[0]);
        return 2;
    }
    HeadlessDriver::Options o;
    o.assetRoot = argv[1];
    HeadlessDriver driver(o);
    const std::string name = argv[3];
    // Text that is not a number reads as 0; the lower limit of 1 keeps the divisions by the column
    // count valid.
    const int cols = std::max(1, std::atoi(argv[4]));
    const float scale = std::strtof(argv[5], nullptr), offsetY = std::strtof(argv[6], nullptr);
    auto& cache = driver.context().get<armature::ArmatureDataCache>();
    if (!cache.addArmatureFileInfo("AnimExport/Export/" + name + "/" + name + ".ExportJson")) return 1;

    RefPtr<Scene> scene = Scene::create();
    RefPtr<nodes::Sprite> ground = nodes::Sprite::create();
    ground->setTextureRect(Rect(0, 0, 640, 960));
    ground->setAnchorPoint(Vec2(0, 0));
    ground->setColor(Color3B(200, 214, 230));
    scene->addChild(ground.get(), -1);

    // The row count rounds up: 5 poses in 3 columns give (5 + 2) / 3 = 2 rows, with cells about
    // 213 by 480.
    const int n = argc - 7, rows = (n + cols - 1) / cols;
    const float cw = 640.0f / cols, ch = 960.0f / rows;
    for (int i = 0; i < n; ++i) {
        std::string pose = argv[7 + i];
        // Without a colon the whole argument is the movement's name and the frame is 0.
        const size_t colon = pose.find(':');
        const std::string movement = pose.substr(0, colon);
        const int frame = colon == std::string::npos ? 0 : std::atoi(pose.c_str() + colon + 1);
        RefPtr<armature::Armature> a = armature::Armature::create(name);
        if (!a) return 1;
        if (movement != "-") {
            a->getAnimation()->play(movement);
            // The steps run before the jump to the wanted frame, so that the pose is not blended
            // with an earlier one.
            for (int k = 0; k < 60; ++k) a->getAnimation()->step();  // let any crossfade settle
            a->getAnimation()->gotoAndPause(frame);
        }
        a->setScale(scale);
        // y grows upwards, so subtracting from 960 puts the first row at the top. In that grid, i
        // = 4 is column 1, row 1, centred at (320, 240) before the offset.
        a->setPosition(cw * (i % cols + 0.5f), 960 - ch * (i / cols + 0.5f) + offsetY);
        scene->addChild(a.get());
    }
    auto& renderer = driver.context().get<render::Renderer>();
    renderer.drawFrame(scene.get(), Color4B(0, 0, 0, 0));
    return renderer.savePng(argv[2]) ? 0 : 1;
}
