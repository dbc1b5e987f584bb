// The game's heaviest frame drawn by our software renderer and, for comparison, by
// pixman: the quads of a level-9999 play at full growth, recorded from the game
// itself (bench/fixtures/play9999.quads; `bench_render --record FILE` plays the
// game again and writes a new one). pixman draws it twice: with its fastest
// paths, and with the fastest that give our pixels (render/PixmanFrame.cpp says
// which and why they differ). Prints the median time of each texture's quads on
// every side and the paths taken, and our frame drawn as the game draws it (the
// quads gathered, then drawn in bands of rows: DrawList); checks that the
// same-pixel picture and the banded one agree with ours (the exit status), and
// ends with the ratio of our frame median, quad by quad, to that of pixman's
// fastest paths.
//
// Options: --frames N (default 300), --record FILE, --loops portable|sse41|avx2
// (the widest vector loops ours may run; by default the widest this CPU has).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/CpuLoops.h"
#include "engine/render/Texture.h"
#include "render/FrameQuads.h"
#include "render/PixmanFrame.h"
#include "render/RecordPlayFrame.h"
#include "engine/render/DrawList.h"

using namespace engine;
using namespace engine::render;
using namespace benchrender;

namespace {

constexpr int W = PixmanFrame::kWidth, H = PixmanFrame::kHeight;
const std::string kFixture = FUWARIKA_SOURCE_DIR "/bench/fixtures/play9999.quads";
const std::string kResources = FUWARIKA_SOURCE_DIR "/resources";

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

int record(const std::string& file) {
    std::string error;
    std::optional<RecordedFrame> frame = recordHeaviestPlayFrame(kResources, error);
    const std::string header =
        "The quads of the heaviest frame of a normal play at producer level 9999 at full growth,\n"
        "in drawing order, in framebuffer pixels: " +
        (frame ? frame->description : std::string()) +
        ".\n"
        "Fields: texture, opaque, region x0 y0 x1 y1, width, height, toTarget a b c d tx ty,\n"
        "toTexel a b c d tx ty, colour r g b a, blend src dst.\n"
        "Made by: build/bin/bench_render --record bench/fixtures/play9999.quads";
    if (!frame || !writeFrame(file, header, frame->quads, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %s\n", file.c_str(), frame->description.c_str());
    return 0;
}

// The quads of one texture, a line of the table.
struct Group {
    std::string name;
    std::vector<size_t> quads;
};

// One renderer's timings: each frame's, and each group's within it.
struct Timings {
    std::vector<double> frame;
    std::vector<std::vector<double>> groups;
};

template <class Draw>
void timeFrame(size_t quads, const std::vector<Group>& groups, Draw draw, Timings& t) {
    std::vector<double> spent(quads);
    const Clock::time_point start = Clock::now();
    Clock::time_point t0 = start;
    for (size_t i = 0; i < quads; ++i) {
        draw(i);
        const Clock::time_point t1 = Clock::now();
        spent[i] = msBetween(t0, t1);
        t0 = t1;
    }
    t.frame.push_back(msBetween(start, t0));
    t.groups.resize(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        double sum = 0;
        for (size_t i : groups[g].quads) sum += spent[i];
        t.groups[g].push_back(sum);
    }
}

// The pictures' colour channels (our target keeps GL's alpha arithmetic,
// pixman's stays opaque; neither is shown): the largest difference and the
// number of pixels that differ by more than 4.
std::pair<int, long> compare(const Image& ours, pixman_image_t* theirs) {
    const uint32_t* p = pixman_image_get_data(theirs);
    int largest = 0;
    long over = 0;
    for (int i = 0; i < W * H; ++i) {
        const uint8_t* o = ours.data() + size_t(i) * 4;
        const int m = std::max({std::abs(o[0] - int((p[i] >> 16) & 255)), std::abs(o[1] - int((p[i] >> 8) & 255)),
                                std::abs(o[2] - int(p[i] & 255))});
        largest = std::max(largest, m);
        over += m > 4;
    }
    return {largest, over};
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--record") && i + 1 < argc) return record(argv[++i]);
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (const auto loops =
                       !std::strcmp(argv[i], "--loops") && i + 1 < argc ? cpuLoopsNamed(argv[++i]) : std::nullopt) {
            limitCpuLoops(*loops);
        } else {
            std::fprintf(stderr, "usage: bench_render [--frames N] [--record FILE] [--loops portable|sse41|avx2]\n");
            return 2;
        }
    }

    std::string error;
    std::optional<std::vector<RecordedQuad>> read = readFrame(kFixture, error);
    if (!read) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    std::vector<RecordedQuad> quads = std::move(*read);
    // The textures, loaded once and shared by their quads as the game's cache does,
    // with the forms the sampler may keep beside them (Texture).
    std::map<std::string, Image> textures;
    std::map<std::string, RefPtr<Texture>> owners;
    for (RecordedQuad& r : quads) {
        if (r.texture.empty()) continue;
        if (!textures.count(r.texture)) {
            std::optional<Image> image = Image::load(kResources + "/" + r.texture, error);
            if (!image) {
                std::fprintf(stderr, "bench_render: %s: %s\n", r.texture.c_str(), error.c_str());
                return 1;
            }
            owners.emplace(r.texture, make<Texture>(*image, r.texture));
            textures.emplace(r.texture, std::move(*image));
        }
        r.quad.owner = owners.at(r.texture).get();
        r.quad.texture = &r.quad.owner->image();
    }
    const PixmanFrame fastest(quads, textures, false), exact(quads, textures, true);
    for (const PixmanFrame* f : {&fastest, &exact}) {
        if (!f->error().empty()) {
            std::fprintf(stderr, "bench_render: %s\n", f->error().c_str());
            return 1;
        }
    }
    std::vector<Group> groups;
    for (size_t i = 0; i < quads.size(); ++i) {
        const std::string name = quads[i].texture.empty() ? "(plain)" : quads[i].texture;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == name; });
        if (g == groups.end()) g = groups.insert(groups.end(), Group{name, {}});
        g->quads.push_back(i);
    }

    Image ours(W, H, Color4B(0, 0, 0, 255));
    pixman_image_t* theirs[2] = {pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, nullptr, W * 4),
                                 pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, nullptr, W * 4)};
    Image banded(W, H, Color4B(0, 0, 0, 255));
    DrawList list(W, H);
    Timings oursTime, fastestTime, exactTime;
    std::vector<double> bandedTime;
    for (int f = 0; f < frames; ++f) {
        timeFrame(
            quads.size(), groups, [&](size_t i) { drawQuad(ours, quads[i].quad); }, oursTime);
        const Clock::time_point start = Clock::now();
        list.clear();
        for (const RecordedQuad& r : quads) list.add(r.quad);
        list.draw(banded);
        bandedTime.push_back(msBetween(start, Clock::now()));
        timeFrame(
            quads.size(), groups, [&](size_t i) { fastest.draw(i, theirs[0]); }, fastestTime);
        timeFrame(
            quads.size(), groups, [&](size_t i) { exact.draw(i, theirs[1]); }, exactTime);
    }
    const auto [fastestLargest, fastestOver] = compare(ours, theirs[0]);
    const auto [exactLargest, exactOver] = compare(ours, theirs[1]);
    for (pixman_image_t* t : theirs) pixman_image_unref(t);

    std::printf("frames: %d, one thread, %zu quads\n", frames, quads.size());
    std::printf("%-42s %5s %8s %9s %9s\n", "texture (median ms)", "quads", "ours", "pixman", "same px");
    for (size_t g = 0; g < groups.size(); ++g)
        std::printf("%-42s %5zu %8.3f %9.3f %9.3f\n", groups[g].name.c_str(), groups[g].quads.size(),
                    median(oursTime.groups[g]), median(fastestTime.groups[g]), median(exactTime.groups[g]));
    const double oursMs = median(oursTime.frame), fastestMs = median(fastestTime.frame);
    const double exactMs = median(exactTime.frame);
    std::printf("%-42s %5zu %8.3f %9.3f %9.3f\n", "frame", quads.size(), oursMs, fastestMs, exactMs);
    const bool bandsAgree = std::memcmp(banded.data(), ours.data(), ours.byteSize()) == 0;
    std::printf("%-42s %5zu %8.3f %s\n", "frame in bands (as the game draws it)", quads.size(), median(bandedTime),
                bandsAgree ? "same pixels" : "PIXELS DIFFER");
    std::printf("\npixman paths (fastest | same pixels):\n");
    for (const Group& g : groups) {
        std::set<std::string> paths;
        for (size_t i : g.quads) paths.insert(fastest.path(i) + " | " + exact.path(i));
        for (const std::string& p : paths) std::printf("  %s: %s\n", g.name.c_str(), p.c_str());
    }
    std::printf("\nlargest colour difference, same pixels: %d/255 (%ld pixels over 4)\n", exactLargest, exactOver);
    std::printf("largest colour difference, fastest (premultiplied filter): %d/255 (%ld pixels over 4)\n",
                fastestLargest, fastestOver);
    std::printf("render/pixman with the same pixels: %.3f\n", oursMs / exactMs);
    std::printf("render/pixman: %.3f\n", oursMs / fastestMs);
    return exactLargest <= 4 && bandsAgree ? 0 : 1;
}
