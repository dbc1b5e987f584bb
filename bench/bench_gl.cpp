// The frame thread's time a play frame with the GPU back end against the CPU
// renderer, natively: the same play (a level-9999 profile, 20 seconds with a tap
// every 6 frames and a slide every 40) run by the headless runner twice, each
// frame's time the frame thread's own CPU time (CLOCK_THREAD_CPUTIME_ID). With
// the CPU, a frame is the director's frame drawing every row itself (the workers
// off: the same one thread as the GPU's). With the GPU, it is the director's
// frame gathering its quads, then the GPU presenter's frame built and its GL calls
// made and flushed into an offscreen target of Mesa's llvmpipe (surfaceless EGL). Left
// out: llvmpipe's rasterising threads, which do what a phone's GPU does (the
// frame thread waits for them, which is no CPU time of its own), and the swap.
// Also the heaviest frame's draw calls and the uploads in the play's steady
// frames. Last line: "gl/cpu: R".
//   build/bin/bench_gl [--surface WxH] (default 640x960; 1170x2532 is a phone at 3x)
//   FUWARIKA_BENCH_FINISH=1 also prints llvmpipe's own drawing a frame (glFinish).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Runner.h"
#include "SurfacelessGl.h"
#include "engine/core/Context.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/render/GpuFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlOffscreen.h"
#include "engine/render/gl/GlRenderer.h"
#include "frontends/common/GpuPresenter.h"

#include <GLES2/gl2.h>

namespace {

// bench_play's play at level 9999: menu, help, 20 seconds of taps and slides.
std::string playScript() {
    std::string s =
        "store int LEVEL 9999\nuntil MainMenuScene\npress NODE_MENU/0\nuntil HelpScene\ntap 320 480\n"
        "until GameScene\nwait 200\n";
    for (int f = 0; f < 1240; f += 40) {
        for (int t = 0; t < 4; ++t) s += "tap 330 300\nwait 5\n";
        s += "down 0 320 300\nmove 0 360 300\nmove 0 400 300\nmove 0 330 300\nmove 0 280 300\nup 0 280 300\nwait 12\n";
    }
    s += "until HelpScene\n";
    return s;
}

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Gpu {
    engine::render::GlOffscreen target;
    std::unique_ptr<frontend::GpuPresenter> presenter;  // a play's, made in its first frame
    explicit Gpu(int width, int height) : target(width, height) {}
};

struct Run {
    std::vector<double> ms;  // the play's frames
    double glCallsMs = 0;    // of their time, making the GL calls (into llvmpipe) and flushing
    double finishMs = 0;
    int mostDrawCalls = 0;
    int firstUploads = 0;  // textures sent in the play proper (after its ready sign)
    int reuploads = 0;     // textures sent again (their pixels changed)
    long framesWithUploads = 0;
};

// A play drawn by the CPU renderer, or by the GPU back end on `gpu`.
Run play(Gpu* gpu, int width, int height, const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Run run;
    long playFrames = 0;  // the GPU's play frames so far
    headless::RunnerOptions o;
    o.resources = FUWARIKA_SOURCE_DIR "/resources";
    o.dataDir = dir;
    o.seed = 11;
    o.script = playScript();
    o.workers = false;
    double last = threadMs();
    o.onFrame = [&](long, double, const std::string& scene) {
        engine::Context& ctx = engine::Context::current();
        auto& renderer = ctx.get<engine::render::Renderer>();
        engine::View* view = ctx.get<engine::Director>().getOpenGLView();
        if (gpu && playFrames > 0 && scene != "GameScene") {
            // The play is over (the script ends at the result's help): the presenter
            // goes while the game's renderer is still there.
            glFinish();
            gpu->presenter.reset();
            return;
        }
        if (gpu && !gpu->presenter) {
            gpu->presenter = std::make_unique<frontend::GpuPresenter>(renderer, [] { glFlush(); });
            view->setFrameSize(engine::Size(float(width), float(height)));
        }
        double glCalls = 0;
        if (gpu) {
            const double before = threadMs();
            gpu->target.bind();
            gpu->presenter->present({&renderer, {}, view});
            glCalls = threadMs() - before;
            if (std::getenv("FUWARIKA_BENCH_FINISH")) {
                const auto w0 = std::chrono::steady_clock::now();
                glFinish();
                run.finishMs +=
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
            }
        }
        // Since the last frame's end: this frame's step and its drawing (and the
        // runner's few script lines between).
        const double now = threadMs(), ms = now - last;
        last = now;
        if (scene != "GameScene") return;
        run.ms.push_back(ms);
        run.glCallsMs += glCalls;
        if (!gpu) return;
        const engine::render::GlRenderer::Stats& stats = gpu->presenter->lastFrame();
        run.mostDrawCalls = std::max(run.mostDrawCalls, stats.drawCalls);
        // The play proper: after the ready sign's 200 frames, taps and slides.
        if (++playFrames > 200) {
            run.firstUploads += stats.uploads - stats.reuploads;
            if (stats.uploads) ++run.framesWithUploads;
        }
        run.reuploads += stats.reuploads;
    };
    const headless::RunResult r = headless::Runner(o).run();
    if (r.exitCode != 0) std::fprintf(stderr, "bench_gl: run failed: %s\n", r.error.c_str());
    if (gpu && gpu->presenter) std::fprintf(stderr, "bench_gl: the play did not end\n");
    return run;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    int width = 640, height = 960;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--surface") && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            ++i;
            continue;
        }
        std::fprintf(stderr, "usage: bench_gl [--surface WxH]\n");
        return 2;
    }
    gputest::SurfacelessGl context;
    if (!context.ok()) {
        std::fprintf(stderr, "bench_gl: no GL: %s\n", context.why().c_str());
        return 1;
    }
    const std::string dir = (std::filesystem::temp_directory_path() / "fuwarika-bench-gl").string();
    play(nullptr, width, height, dir);  // the file cache warms up
    const Run cpu = play(nullptr, width, height, dir);
    // A first play compiles llvmpipe's shader variants (a state of the texture
    // units each, tens of milliseconds apiece on the frame thread, which a phone's
    // driver does not do); the second is timed.
    Gpu gpuSide(width, height);
    play(&gpuSide, width, height, dir);
    const Run gpu = play(&gpuSide, width, height, dir);
    std::printf("GL: %s; surface %dx%d\n", engine::render::GlRenderer().description().c_str(), width, height);
    for (const auto& [name, r] : {std::pair{"cpu", &cpu}, std::pair{"gl", &gpu}})
        std::printf("%s: %zu play frames, %.3f ms of the frame thread's CPU a frame (p95 %.3f, worst %.3f)\n", name,
                    r->ms.size(), mean(r->ms), percentile(r->ms, 0.95), percentile(r->ms, 1.0));
    std::printf(
        "gl: of which %.3f ms a frame in presenting (building the GPU frame, the GL calls into llvmpipe and its "
        "setup on this thread)\n",
        gpu.glCallsMs / double(std::max<size_t>(1, gpu.ms.size())));
    std::printf(
        "gl: at most %d draw calls a play frame; %d textures sent in %ld of the %zu frames after the ready sign "
        "(the play's others while it showed), %d sent again\n",
        gpu.mostDrawCalls, gpu.firstUploads, gpu.framesWithUploads, gpu.ms.size() - 200, gpu.reuploads);
    if (std::getenv("FUWARIKA_BENCH_FINISH"))
        std::printf("gl: llvmpipe's drawing %.3f ms a frame (glFinish, its threads)\n",
                    gpu.finishMs / double(gpu.ms.size()));
    std::printf("gl/cpu: %.3f\n", mean(gpu.ms) / mean(cpu.ms));
    return 0;
}
