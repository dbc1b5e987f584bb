/*
 * Writes a profile, plays a scripted game on it and watches the quads handed to the renderer.
 * Entering the play scene installs an observer that passes each quad to the Recorder, which sums
 * clipped areas and keeps a copy of the best frame so far. A frame is closed only when the next
 * one's first quad arrives, so the last frame needs one more endFrame() after the run.
 */
#include "RecordPlayFrame.h"

#include <filesystem>
#include <map>

#include "Runner.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameStatus.h"
#include "game/scenes/play/GameScene.h"

namespace benchrender {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::render::TexturedQuad;

namespace {

// The producer at level 9999 with every help picture seen.
bool writeProfile(const std::string& dir) {
    engine::HeadlessDriver::Options options;
    options.writableDir = dir;
    options.createView = false;
    engine::HeadlessDriver driver(options);
    auto& store = driver.context().get<engine::storage::KeyValueStore>();
    store.setInteger("LEVEL", 9999);
    for (int i = 0; i < 4; ++i) store.setBool("HELP_" + std::to_string(i), true);
    return store.flush();
}

// The menu, then a whole normal play: a tap every 6 frames, a slide every 40.
std::string playScript() {
    // The loop variable only counts rounds: 1240 / 40 gives 31, each with four taps and then one
    // slide that goes right to x 400 and back to 280.
    std::string s = "until MainMenuScene\npress NODE_MENU/0\nuntil GameScene\nwait 120\n";
    for (int f = 0; f < 1240; f += 40) {
        for (int t = 0; t < 4; ++t) s += "tap 330 300\nwait 5\n";
        s += "down 0 320 300\nmove 0 360 300\nmove 0 400 300\nmove 0 330 300\nmove 0 280 300\nup 0 280 300\nwait 12\n";
    }
    return s;
}

// The area of the quad inside the screen: its corners clipped to each screen edge
// in turn.
double coveredArea(const TexturedQuad& q) {
    const engine::AffineTransform& t = q.toTarget;
    // The corners go round the outline in order, which both the clipping and the area sum rely on.
    std::vector<Vec2> poly = {t.apply({0, 0}), t.apply({q.width, 0}), t.apply({q.width, q.height}),
                              t.apply({0, q.height})};
    const double limit[4] = {0, 640, 0, 960};
    for (int edge = 0; edge < 4; ++edge) {
        const bool isY = edge >= 2, isMax = edge % 2 == 1;
        auto inside = [&](Vec2 p) {
            const float c = isY ? p.y : p.x;
            return isMax ? c <= limit[edge] : c >= limit[edge];
        };
        std::vector<Vec2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            if (inside(a)) out.push_back(a);
            // An edge that crosses the limit adds the crossing point. One end is inside and the
            // other is not, so fa and fb differ and the division is defined: x from -10 to 30
            // against limit 0 gives s = -10 / -40 = 0.25, the point at x = 0.
            if (inside(a) != inside(b)) {
                const double fa = (isY ? a.y : a.x) - limit[edge], fb = (isY ? b.y : b.x) - limit[edge];
                const float s = float(fa / (fa - fb));
                out.push_back(a + (b - a) * s);
            }
        }
        poly = std::move(out);
    }
    double twice = 0;
    // Shoelace sum, twice the signed area; the sign depends on the winding, which a mirrored quad
    // reverses. A quad wholly off the screen has no points left and gives 0.
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::fabs(twice) / 2;
}

GameScene* runningPlay() {
    engine::Scene* scene = engine::Context::current().get<engine::Director>().getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* play = dynamic_cast<GameScene*>(child.get())) return play;
    return nullptr;
}

// Gathers one frame at a time in current and keeps the heaviest in best. bestArea starts at -1 so
// that even a counted frame of area 0 can be taken.
struct Recorder {
    std::string resources;
    std::map<const engine::render::Image*, std::string> paths;
    std::vector<RecordedQuad> current, best;
    bool counting = false;
    double area = 0, bestArea = -1;
    int frame = 0, bestFrame = -1;
    std::string error;

    // The asset path of a cached texture's pixels.
    std::string pathOf(const engine::render::Image* image) {
        // Matches by the image's address, not its content, and remembers each hit so the directory
        // walk is not repeated for that image. The result is empty when no .png matches.
        if (auto it = paths.find(image); it != paths.end()) return it->second;
        auto& cache = engine::Context::current().get<engine::render::TextureCache>();
        for (const auto& entry : fs::recursive_directory_iterator(resources)) {
            if (entry.path().extension() != ".png") continue;
            const std::string relative = fs::relative(entry.path(), resources).generic_string();
            if (engine::render::Texture* t = cache.find(relative); t && &t->image() == image)
                return paths[image] = relative;
        }
        return {};
    }

    void endFrame() {
        // The strict comparison keeps the earliest of equally heavy frames.
        if (counting && area > bestArea) {
            bestArea = area;
            best = current;
            bestFrame = frame;
        }
        current.clear();
        area = 0;
    }

    void quad(const TexturedQuad& q, int quadsDrawn) {
        // A count of 0 marks a new frame. The old one must be closed before counting and frame are
        // overwritten, because endFrame() still reads them for the frame that has ended.
        if (quadsDrawn == 0) {
            endFrame();
            GameScene* play = runningPlay();
            counting = play && play->isStarted && !play->isTimeOver && g_GameStatus.getGrowthRate() >= 100;
            frame = play ? play->frameCount : -1;
        }
        if (!counting) return;
        RecordedQuad r{{}, q};
        if (q.texture) {
            r.texture = pathOf(q.texture);
            if (r.texture.empty()) error = "a quad's texture is no image file of the game";
        }
        r.quad.texture = nullptr;
        // Overlapping quads each add their full area, so the sum can exceed the screen's 640 * 960
        // = 614400 pixels.
        area += coveredArea(q);
        current.push_back(std::move(r));
    }
};

}  // namespace

std::optional<RecordedFrame> recordHeaviestPlayFrame(const std::string& resources, std::string& error) {
    const std::string dir = (fs::temp_directory_path() / "fuwarika-bench-render").string();
    // Starts from an empty directory so that data saved by an earlier run cannot change this play.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!writeProfile(dir)) {
        error = "cannot write the level-9999 profile in " + dir;
        return std::nullopt;
    }
    Recorder recorder;
    recorder.resources = resources;
    headless::RunnerOptions o;
    o.resources = resources;
    o.dataDir = dir;
    o.seed = 11;
    o.script = playScript();
    // The lambdas hold the recorder by reference, so it must outlive the run.
    o.onEvent = [&recorder](const headless::Json& e) {
        if (e["type"] != "scene" || e["event"] != "enter" || e["scene"] != "GameScene") return;
        auto& renderer = engine::Context::current().get<engine::render::Renderer>();
        renderer.setQuadObserver(
            [&recorder, &renderer](const TexturedQuad& q) { recorder.quad(q, renderer.quadsDrawn()); });
    };
    headless::RunResult run = headless::Runner(o).run();
    recorder.endFrame();
    // A failed run is reported first, since it can also be why nothing was recorded. The caller
    // must pass error in empty: any text in it counts as failure below.
    if (run.exitCode != 0) error = "the play did not run: " + run.error;
    else if (!recorder.error.empty()) error = recorder.error;
    else if (recorder.best.empty()) error = "the play never reached full growth";
    if (!error.empty()) return std::nullopt;
    RecordedFrame frame{std::move(recorder.best), {}};
    frame.description = "frame " + std::to_string(recorder.bestFrame) + " of the play scene (" +
                        std::to_string(frame.quads.size()) + " quads covering " +
                        std::to_string(long(recorder.bestArea)) + " pixels)";
    return frame;
}

}  // namespace benchrender
