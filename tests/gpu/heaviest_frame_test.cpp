// The heaviest frame of the game (a level-9999 play at full growth, recorded from
// the game itself) drawn by the GPU back end and by the CPU renderer.
#include <gtest/gtest.h>

#include <map>

#include "PictureDiff.h"
#include "SurfacelessGl.h"
#include "engine/render/DrawList.h"
#include "engine/render/GpuFrame.h"
#include "engine/render/QuadList.h"
#include "engine/render/gl/GlOffscreen.h"
#include "engine/render/gl/GlRenderer.h"
#include "render/FrameQuads.h"
#include "support/Paths.h"
#include "support/RenderTestKit.h"

using namespace engine;
using namespace engine::render;

// Both renderers get the same quads in the same order, so the difference measured is that of the
// drawing alone. The context is declared first and so destroyed last, after the GL objects that
// need it.
TEST(HeaviestFrame, GpuDrawsTheCpuPicture) {
    gputest::SurfacelessGl context;
    ASSERT_TRUE(context.ok()) << context.why();
    std::string error;
    auto recorded = benchrender::readFrame(testsupport::sourceDir() + "/bench/fixtures/play9999.quads", error);
    ASSERT_TRUE(recorded) << error;
    std::map<std::string, RefPtr<Texture>> textures;
    QuadList list;
    for (benchrender::RecordedQuad& r : *recorded) {
        if (!r.texture.empty()) {
            // The reference is to the map's own entry, empty at a name's first use and filled
            // below, so quads that share a file share one Texture and the file is loaded once.
            RefPtr<Texture>& t = textures[r.texture];
            if (!t) {
                auto image = Image::load(testsupport::resourcesDir() + "/" + r.texture, error);
                ASSERT_TRUE(image) << error;
                t = make<Texture>(std::move(*image), r.texture);
            }
            // These are raw pointers, which the recording cannot carry; the textures map holds the
            // references that keep them valid until both renderers have drawn.
            r.quad.owner = t.get();
            r.quad.texture = &t->image();
        }
        list.add(r.quad);
    }
    DrawList cpuList(640, 960);
    cpuList.setBackground(Color4B(0, 0, 0, 255));
    for (const TexturedQuad& q : list.quads()) cpuList.add(q);
    Image cpu(640, 960);
    cpuList.draw(cpu);

    GlOffscreen target(640, 960);
    ASSERT_TRUE(target.ok());
    GlRenderer gl;
    ASSERT_TRUE(gl.ready()) << gl.why();
    GpuFrame frame;
    frame.begin(ScreenPlacement::exact(640, 960), true);
    frame.add(list);
    // Bound before drawing, so that the frame lands in the offscreen target and is read back from
    // there.
    target.bind();
    gl.draw(frame, false);
    Image gpu(640, 960);
    gl.readPixels(gpu);
    const gputest::PictureDiff diff = gputest::compare(gpu, cpu);
    // Written before the tolerance is checked, so a failing run leaves its picture to look at too.
    testsupport::writePng(testsupport::makeTempDir("gpu") + "/gpu.png", gpu);
    std::printf("%s: %s, %d draw calls, %d uploads\n", context.renderer().c_str(), diff.describe().c_str(),
                gl.lastFrame().drawCalls, gl.lastFrame().uploads);
    EXPECT_TRUE(diff.withinTolerance()) << diff.describe();
}
