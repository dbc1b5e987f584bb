// The screens of a session as the runner plays it, each frame's gathered quads
// drawn by the GPU back end and by the CPU renderer: a notice over the logo, the
// menu with its status windows, a help page, a play with its letters, a result
// with its badge and the video's x5, the roulette spinning and its result.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PictureDiff.h"
#include "Runner.h"
#include "SurfacelessGl.h"
#include "engine/core/Context.h"
#include "engine/render/DrawList.h"
#include "engine/render/GpuFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlOffscreen.h"
#include "engine/render/gl/GlRenderer.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::render;

namespace {

struct Screen {
    const char* name;
    const char* scene;
    int occurrence;  // the scene's nth run (from 1)
    long frame;      // frames into it
};

// Frames counted from the first frame each run of a scene is seen running.
const Screen kScreens[] = {
    {"notice over the logo", "LogoScene", 1, 40},
    {"menu with status windows", "MainMenuScene", 1, 45},
    {"help page", "HelpScene", 1, 30},
    {"play with letters", "GameScene", 1, 320},
    {"result with badge and x5", "ResultScene", 1, 250},
    {"roulette spinning", "MatingScene", 1, 100},
    {"roulette result", "MatingScene", 1, 250},
};

std::string script() {
    std::string s =
        "until MainMenuScene\nwait 60\npress NODE_MENU/0\nuntil HelpScene\nwait 40\ntap 320 480\n"
        "until GameScene\nwait 190\n";
    for (int i = 0; i < 40; ++i) s += "tap 330 300\nwait 3\n";
    s += "down 0 320 300\nmove 0 400 300\nwait 2\nmove 0 260 300\nwait 2\nup 0 260 300\n";
    s += "until HelpScene\ntap 320 480\nuntil ResultScene\nwait 130\ntap 320 480\nwait 40\n"
         "press NODE_AD_MENU/0\nwait 120\ntap 544 96\nuntil MainMenuScene\nwait 60\n"
         "press NODE_MENU/2\nuntil HelpScene\ntap 320 480\nuntil MatingScene\nwait 30\n"
         "press LEVEL_BTN/0\nwait 120\ndown 0 320 105.6\nup 0 320 105.6\nwait 200\n";
    return s;
}

}  // namespace

TEST(SessionScreens, GpuDrawsWhatTheCpuDraws) {
    gputest::SurfacelessGl context;
    ASSERT_TRUE(context.ok()) << context.why();
    GlOffscreen target(640, 960);
    ASSERT_TRUE(target.ok());
    GlRenderer gl;
    ASSERT_TRUE(gl.ready()) << gl.why();

    const std::string dir = testsupport::makeTempDir("gpu-session");
    // A damaged profile: the game says so over the logo.
    testsupport::writeText(dir + "/profile.store", "fuwarika-store 2\nint LEVEL 9\n");
    headless::RunnerOptions o;
    o.resources = testsupport::resourcesDir();
    o.dataDir = dir;
    o.seed = 5;
    o.host["canUnityAdsShow"] = true;
    o.script = script();
    std::map<std::string, int> runs;
    std::string lastScene;
    long firstFrame = 0;
    std::vector<std::string> seen;
    o.onFrame = [&](long frame, double, const std::string& scene) {
        Renderer& renderer = Context::current().get<Renderer>();
        if (!renderer.gatherOnly()) renderer.setGatherOnly(true);  // from the next frame on
        if (scene != lastScene) {
            lastScene = scene;
            ++runs[scene];
            firstFrame = frame;
        }
        for (const Screen& s : kScreens) {
            if (scene != s.scene || runs[scene] != s.occurrence || frame - firstFrame != s.frame) continue;
            SCOPED_TRACE(s.name);
            seen.push_back(s.name);
            const QuadList& quads = renderer.gathered();
            DrawList cpuList(640, 960);
            cpuList.setBackground(Color4B(0, 0, 0, 255));
            for (const TexturedQuad& q : quads.quads()) cpuList.add(q);
            Image cpu(640, 960), gpu(640, 960);
            cpuList.draw(cpu);
            GpuFrame f;
            f.begin(ScreenPlacement::exact(640, 960), true);
            f.add(quads);
            target.bind();
            gl.draw(f, false);
            gl.readPixels(gpu);
            const gputest::PictureDiff diff = gputest::compare(gpu, cpu);
            std::printf("%s: %zu quads, %d draw calls: %s\n", s.name, quads.quads().size(), gl.lastFrame().drawCalls,
                        diff.describe().c_str());
            const std::string file = std::filesystem::path(s.name).string();
            testsupport::writePng(dir + "/" + file + ".gpu.png", gpu);
            testsupport::writePng(dir + "/" + file + ".cpu.png", cpu);
            EXPECT_TRUE(diff.withinTolerance()) << diff.describe() << "; pictures in " << dir;
        }
    };
    headless::Runner runner(o);
    const headless::RunResult result = runner.run();
    // The damaged profile is reported (and so counts as errors); the script ran to its end.
    EXPECT_EQ(result.exitCode, 4) << result.error;
    EXPECT_NE(result.error.find("store"), std::string::npos) << result.error;
    EXPECT_EQ(seen.size(), std::size(kScreens));
}
