// fuwarika-screenshots: plays a tour script in the headless runner and keeps each
// of its screenshots at half size as a JPEG, small enough for the README.
//   fuwarika-screenshots RESOURCES TOUR.txt OUT_DIR
// Every `screenshot NAME.png` of the tour becomes OUT_DIR/NAME.jpg.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runner.h"
#include "ScriptFile.h"
#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;
using engine::render::Image;

// Each 2x2 block of pixels becomes their mean.
Image half(const Image& in) {
    Image out(in.width() / 2, in.height() / 2);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p = in.row(2 * y + dy) + 4 * (2 * x + dx);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            uint8_t* q = out.row(y) + 4 * x;
            for (int c = 0; c < 4; ++c) q[c] = uint8_t((sum[c] + 2) / 4);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuwarika-screenshots RESOURCES TOUR.txt OUT_DIR\n");
        return 2;
    }
    headless::RunnerOptions o;
    o.resources = argv[1];
    o.draw = false;  // screenshots draw their own frame
    if (std::string why = headless::readScriptFile(argv[2], o.script); !why.empty()) {
        std::fprintf(stderr, "fuwarika-screenshots: %s\n", why.c_str());
        return 2;
    }
    std::string dir = (fs::temp_directory_path() / "fuwarika-screenshots-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        std::perror("fuwarika-screenshots: a temporary directory");
        return 1;
    }
    const fs::path work = dir;
    o.dataDir = dir;
    std::error_code ec;
    const headless::RunResult run = headless::Runner(o).run();
    if (run.exitCode != 0) {
        std::fprintf(stderr, "fuwarika-screenshots: the tour stopped: %s\n", run.error.c_str());
        fs::remove_all(work, ec);
        return 1;
    }
    const fs::path out = argv[3];
    fs::create_directories(out, ec);
    int failed = 0;
    for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path().extension() != ".png") continue;
        std::string why;
        auto shot = Image::load(entry.path().string(), why);
        const fs::path jpeg = out / entry.path().stem().concat(".jpg");
        if (!shot || !half(*shot).saveJpeg(jpeg.string(), 85, why)) {
            std::fprintf(stderr, "fuwarika-screenshots: %s: %s\n", jpeg.c_str(), why.c_str());
            ++failed;
            continue;
        }
        std::printf("%s (%ju bytes)\n", jpeg.c_str(), std::uintmax_t(fs::file_size(jpeg, ec)));
    }
    fs::remove_all(work, ec);
    return failed ? 1 : 0;
}
