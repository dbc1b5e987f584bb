#include "WebGame.h"

#include <emscripten.h>

#include <cinttypes>
#include <filesystem>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "WebBridge.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/core/Worker.h"
#include "engine/nodes/NoticeBoard.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/KeyValueStore.h"
#include "frontends/local/Services.h"
#include "game/app/LayerName.h"
#include "game/host/HostMethods.h"

// The page's side (page/game.js, Module.fuwarikaPage): show a frame, keep the saves.
EM_JS(void, fuwarika_present, (const uint8_t* rgba, int width, int height),
      { Module.fuwarikaPage.present(rgba, width, height); });
EM_JS(void, fuwarika_sync_saves, (), { Module.fuwarikaPage.syncSaves(); });
// Which renderer shows the game: the page sizes the canvas for it (1: the GPU).
EM_JS(void, fuwarika_renderer, (int gpu), { Module.fuwarikaPage.renderer(gpu ? "gl" : "cpu"); });

namespace web {

static_assert(int(WebGame::Phase::Down) == int(frontend::Phase::Down) &&
                  int(WebGame::Phase::Move) == int(frontend::Phase::Move) &&
                  int(WebGame::Phase::Up) == int(frontend::Phase::Up) &&
                  int(WebGame::Phase::Cancel) == int(frontend::Phase::Cancel),
              "the page's phase codes are the core's phases");

namespace {

// The local services write their records at once; the saves follow them to IndexedDB.
class RecordsSyncBridge : public engine::platform::NativeBridge {
public:
    explicit RecordsSyncBridge(std::unique_ptr<engine::platform::NativeBridge> inner) : inner_(std::move(inner)) {}
    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<engine::platform::BridgeArg>& args) override {
        auto result = inner_->callStatic(method, signature, args);
        if (method == host::kPostHighScore.name || method == host::kUnlockAchievement.name) fuwarika_sync_saves();
        return result;
    }

private:
    std::unique_ptr<engine::platform::NativeBridge> inner_;
};

}  // namespace

WebGame::WebGame(const WebOptions& options)
    : options_(options), host_({.resources = options.resources, .dataDir = options.dataDir, .localServices = true}) {
    // The page has one thread: the files a scene asks for ahead are read between
    // frames, one after each (see runFrames).
    host_.context().get<engine::Worker>().setAheadBetweenFrames(true);
    // Except the pictures, which the page's worker decodes meanwhile.
    host_.context().get<engine::render::TextureCache>().setDecodeAhead(&decoder_);
    // Every save reaches IndexedDB; so does what the first read did (a damaged
    // file set aside), which is why the store is read here, before the game asks.
    auto& store = host_.context().get<engine::storage::KeyValueStore>();
    // The files are copied once a save's file calls are over: at once in this
    // build, which has no worker thread and writes them in flush itself.
    store.setFlushObserver([](const engine::storage::KeyValueStore::Save& save) {
        save.ok();
        fuwarika_sync_saves();
    });
    store.values();
    fuwarika_sync_saves();

    engine::Director& director = host_.director();
    director.setSceneObserver([this, &director](engine::SceneEvent event, engine::Scene* scene) {
        if (event == engine::SceneEvent::Enter) {
            scene_ = layerName(scene);
            entered_ = false;
        } else if (event == engine::SceneEvent::EnterTransitionDidFinish) {
            entered_ = scene_ == layerName(scene);
            std::printf("fuwarika: frame %" PRIu64 " scene %s\n", director.getTotalFrames(), layerName(scene).c_str());
        }
    });
    frontend::GameStart start;
    start.seed = options_.seed;
    start.host = std::make_unique<WebBridge>();
    start.wrapBridge = [](auto bridge) { return std::make_unique<RecordsSyncBridge>(std::move(bridge)); };
    if (options_.gpu) {
        std::string why;
        gpu_ = WebGpu::create(host_.context().get<engine::render::Renderer>(), why);
        if (!gpu_) std::printf("fuwarika: drawing on the CPU: %s\n", why.c_str());
    }
    fuwarika_renderer(gpu_ != nullptr);
    host_.setPresenter(gpu_ ? &gpu_->presenter() : static_cast<frontend::Presenter*>(this));

    // The online service at the page's own origin.
    std::error_code ec;
    const bool registered = std::filesystem::exists(options_.dataDir + "/journal/chain.json", ec);
    if (options_.online == WebOptions::Online::On ||
        (options_.online == WebOptions::Online::IfRegistered && registered)) {
        cloud_ = std::make_unique<online::Cloud>(online::CloudSettings{options_.dataDir, ""}, online::makeHttp(""));
        start.watch = cloud_.get();
        syncJournal();  // a secret made now is kept at once
    }
    if (cloud_ && !options_.transfer.empty()) {
        cloud_->redeem(options_.transfer, [this](bool ok, const std::string& why) {
            transferDone_ = true;
            transferTaken_ = ok;
            transferWhy_ = why;
        });
        pendingStart_ = std::move(start);
        return;
    }
    host_.start(std::move(start));
    fitPictures();
}

void WebGame::fitPictures() {
    // The GPU draws at the canvas's own pixels, the CPU its 640x960 picture.
    host_.fitPictures(options_.pictures > 0 ? float(options_.pictures) : gpu_ ? host_.view()->getScale() : 1.0f);
}

void WebGame::waitToStart() {
    if (!cloud_ || !pendingStart_) return;
    cloud_->poll();
    if (!transferDone_) return;
    syncJournal();
    frontend::GameStart start = std::move(*pendingStart_);
    pendingStart_.reset();
    host_.start(std::move(start));
    std::printf("fuwarika: transfer %s\n", transferTaken_ ? "taken" : ("not taken: " + transferWhy_).c_str());
    if (auto* services = host_.services()) services->notify(transferTaken_ ? "引き継ぎが完了しました" : transferWhy_);
}

void WebGame::syncJournal() {
    if (!cloud_) return;
    const uint64_t writes = cloud_->journal().writes();
    if (writes == journalWrites_) return;
    journalWrites_ = writes;
    fuwarika_sync_saves();
}

void WebGame::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    host_.view()->setFrameSize(engine::Size(float(width), float(height)));
    fitPictures();
    show();
}

void WebGame::touch(Phase phase, int id, float x, float y) {
    host_.touch(static_cast<frontend::Phase>(phase), id, {x, y});
}

void WebGame::setHidden(bool hidden) {
    if (hidden) fuwarika_sync_saves();
    host_.setAway(hidden);
}

void WebGame::notice(const std::string& text) { host_.context().get<engine::nodes::NoticeBoard>().post(text); }

void WebGame::displayFrame(double millis) {
    if (!host_.started()) return waitToStart();
    if (options_.manualClock) return;
    const int due = host_.framesDue(int64_t(millis * 1e6));
    if (due > 0) step(due);
}

void WebGame::step(int frames) {
    runFrames(frames);
    show();
}

void WebGame::runFrames(int n) {
    if (!host_.started()) waitToStart();
    if (!host_.started()) return;
    engine::Worker& worker = host_.context().get<engine::Worker>();
    for (int i = 0; i < n; ++i) {
        const double start = emscripten_get_now();
        host_.runFrame();
        // The first frame is the start, shown after the loading bar: the first files
        // its scene asked for ahead (the letter sheet, the largest) are read in it
        // too, for as long as a start may take, rather than in the logo's frames.
        if (host_.director().getTotalFrames() == 1)
            while (emscripten_get_now() - start < kAheadAtStartMs && worker.runAhead()) {}
        // One file ahead after a frame that left most of its time: a scene's files
        // are read over the frames before it (its fade, a help picture), not all in
        // the frame that builds it, and a heavy frame (time over) gets none.
        if (emscripten_get_now() - start < kAheadAfterFramesUnderMs) worker.runAhead();
    }
    syncJournal();
}

void WebGame::present(const frontend::Frame& frame) {
    // The framebuffer's alpha is the blend's by-product; a canvas would show it as
    // see-through, so the picture goes out opaque, as screenshots are saved.
    const engine::render::Image& picture = picture_.compose(frame);
    const size_t count = size_t(picture.width()) * size_t(picture.height());
    shown_.resize(count);
    const uint8_t* rgba = picture.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, rgba + 4 * i, 4);
        shown_[i] = p | 0xFF000000u;  // RGBA in memory: alpha is the high byte
    }
    fuwarika_present(reinterpret_cast<const uint8_t*>(shown_.data()), picture.width(), picture.height());
}

void WebGame::show() {
    if (gpu_ && !gpu_->usable(emscripten_get_now())) {
        std::printf("fuwarika: the WebGL context did not come back; drawing on the CPU\n");
        gpu_.reset();  // the renderer draws again, from the last frame
        host_.setPresenter(this);
        fitPictures();
        fuwarika_renderer(0);  // a canvas of its own for the CPU's picture, which presents
        return;
    }
    host_.present();
}

WebGame::~WebGame() {
    host_.setPresenter(nullptr);
    gpu_.reset();
}

const std::vector<uint8_t>& WebGame::gpuPixels(int& width, int& height) {
    static const std::vector<uint8_t> none;
    width = height = 0;
    if (!gpu_) return none;
    return gpu_->drawAndRead(host_.frame(), width, height);
}

std::string WebGame::gpuStats() const { return gpu_ ? gpu_->stats() : "null"; }

std::string WebGame::designArea() {
    const engine::View* view = host_.view();
    if (!view) return "null";
    const engine::Rect r = view->getViewportRect();
    nlohmann::json j;
    j["x"] = r.minX();
    j["y"] = view->getFrameSize().height - r.maxY();
    j["width"] = r.size.width;
    j["height"] = r.size.height;
    return j.dump();
}

void WebGame::pullAudio(float* out, int frames) { host_.mixer().pull(out, size_t(frames)); }

std::string WebGame::status() {
    nlohmann::json j;
    j["frame"] = host_.director().getTotalFrames();
    j["scene"] = scene_;
    j["entered"] = entered_;
    j["serviceScreen"] = host_.services()->screenOpen();
    j["renderer"] = gpu_ ? "gl" : "cpu";
    j["notice"] = host_.context().get<engine::nodes::NoticeBoard>().current();
    j["pictures"] = host_.context().paths().pictureScale;
    j["picturesFromWorker"] = decoder_.taken();
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : host_.context().get<engine::storage::KeyValueStore>().values()) {
        std::visit([&, k = key](auto v) { values[k] = v; }, value);
    }
    j["store"] = values;
    j["online"] = nullptr;
    if (cloud_) {
        // What the tests look at: the player, the queue, the boards the screens asked for.
        const online::Journal& journal = cloud_->journal();
        nlohmann::json o;
        o["player"] = cloud_->playerName();
        o["waiting"] = journal.waiting();
        o["seq"] = journal.head() ? journal.head()->seq : 0;
        o["stopped"] = journal.stopped() == online::Stop::None       ? ""
                       : journal.stopped() == online::Stop::ReadOnly ? "read-only"
                                                                     : "refused";
        nlohmann::json boards = nlohmann::json::object();
        for (size_t board : {0u, 1u})
            for (bool week : {true, false})
                if (const local::EveryoneBoard* b = cloud_->cachedBoard(board, week)) {
                    static const char* states[] = {"loading", "shown", "offline"};
                    nlohmann::json rows = nlohmann::json::array();
                    for (const auto* list : {&b->top, &b->around})
                        for (const local::EveryoneRow& r : *list)
                            rows.push_back({{"rank", r.rank}, {"name", r.name}, {"score", r.score}, {"mine", r.mine}});
                    boards[std::string(board == 0 ? "price" : "total") + (week ? "-week" : "-all")] = {
                        {"state", states[int(b->state)]}, {"players", b->players}, {"rows", rows}};
                }
        o["boards"] = boards;
        o["transfer"] = cloud_->transfer().code;
        j["online"] = o;
    }
    return j.dump();
}

const uint8_t* WebGame::pixels() {
    engine::render::Renderer& renderer = *host_.frame().renderer;
    if (!renderer.gatherOnly()) return renderer.pixels();
    renderer.drawGathered(cpuPicture_);
    return cpuPicture_.data();
}

}  // namespace web
