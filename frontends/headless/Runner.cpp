#include "Runner.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/audio/Mixer.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/Worker.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/LayerName.h"
#include "game/app/ProcessState.h"
#include "game/app/RandomSeed.h"
#include "game/app/StartHook.h"
#include "ErrorTally.h"
#include "GameEvents.h"
#include "GameRecords.h"
#include "Printable.h"
#include "SceneWatch.h"

namespace headless {

using frontend::printable;

namespace {

Json nodeJson(engine::Node* node) {
    Json j;
    j["class"] = className(*node);
    j["name"] = node->getName();
    j["position"] = Json::array({node->getPositionX(), node->getPositionY()});
    j["size"] = Json::array({node->getContentSize().width, node->getContentSize().height});
    j["anchor"] = Json::array({node->getAnchorPoint().x, node->getAnchorPoint().y});
    j["scale"] = Json::array({node->getScaleX(), node->getScaleY()});
    j["rotation"] = Json::array({node->getRotationSkewX(), node->getRotationSkewY()});
    j["opacity"] = node->getOpacity();
    const auto& c = node->getColor();
    j["color"] = Json::array({c.r, c.g, c.b});
    j["visible"] = node->isVisible();
    j["z"] = node->getLocalZOrder();
    if (auto* label = dynamic_cast<engine::nodes::Label*>(node)) j["text"] = label->getString();
    if (auto* sprite = dynamic_cast<engine::nodes::Sprite*>(node)) {
        if (sprite->getTexture()) j["image"] = sprite->getTexture()->path();
    }
    Json children = Json::array();
    for (const auto& child : node->childrenInDrawOrder()) children.push_back(nodeJson(child.get()));
    j["children"] = children;
    return j;
}

}  // namespace

struct Runner::Session {
    Runner& runner;
    engine::HeadlessDriver driver;
    std::unique_ptr<GameEvents> events;  // unhooked before the driver's context goes
    engine::platform::RecordingBridge* bridge = nullptr;
    engine::render::Renderer* renderer = nullptr;
    std::unique_ptr<GameApplication> app;
    SceneWatch scenes;
    long frameCap;
    std::chrono::steady_clock::time_point nextFrame{};

    Session(Runner& r, const engine::HeadlessDriver::Options& o)
        : runner(r), driver(o), frameCap(r.options_.frames.value_or(-1)) {}

    EventLog& log() { return runner.log_; }
    bool capReached() const { return frameCap >= 0 && static_cast<long>(driver.frame()) >= frameCap; }

    void stampNextFrame() { log().setFrame(static_cast<long>(driver.frame()) + 1); }

    // Runs one frame; false once --frames is reached.
    bool frame() {
        if (capReached()) return false;
        stampNextFrame();
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        driver.step(1);
        if (runner.options_.onFrame) {
            const std::chrono::duration<double> took = Clock::now() - start;
            runner.options_.onFrame(static_cast<long>(driver.frame()), took.count(), runningClass());
        }
        if (runner.options_.realTime) {
            // The next frame starts a 60th of a second after this one did, or at
            // once when this one took longer.
            const auto interval = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / engine::config::kFramesPerSecond));
            nextFrame = std::max(nextFrame, start) + interval;
            // Yielding rather than sleeping keeps the core (and its caches) with the
            // game, as on a device that runs nothing else, while a worker on the
            // same core still gets all the time between frames.
            while (Clock::now() < nextFrame) std::this_thread::yield();
        }
        settleSaves();
        called();
        stampNextFrame();
        log().settle(false);
        // The log has them; a long run keeps no list.
        events->frameDone();
        bridge->clearCalls();
        return true;
    }

    void install() {
        engine::Context& ctx = driver.context();
        events = std::make_unique<GameEvents>(ctx, log());
        ctx.setAudio(events->recordAudio(runner.options_.mixer ? std::make_unique<engine::audio::Mixer>() : nullptr));

        auto recording = std::make_unique<engine::platform::RecordingBridge>();
        for (const auto& [name, value] : runner.options_.host) recording->setBoolResult(name, value);
        for (const auto& name : runner.options_.unbound) recording->setMissing(name);
        if (const auto& answer = runner.options_.answer) {
            recording->setAnswerer([answer](const std::string& method, const std::string& signature) {
                return signature.ends_with(")Z") && answer(method);
            });
        }
        recording->setObserver([this](const engine::platform::BridgeCall& call) {
            events->host(call);
            if (runner.options_.onHostCall) runner.options_.onHostCall(call);
        });
        if (const auto& onSave = runner.options_.onSave) {
            auto& store = ctx.get<engine::storage::KeyValueStore>();
            store.setFlushObserver(
                "replay", [onSave, &store](const engine::storage::KeyValueStore::Save&) { onSave(store.values()); });
        }
        bridge = recording.get();
        ctx.setBridge(std::move(recording));

        renderer = &ctx.get<engine::render::Renderer>();
        driver.director().setDrawingEnabled(runner.options_.draw);
        scenes.attach(driver.director(),
                      [this](const char* what, engine::Scene* scene) { events->scene(what, scene); });
    }

    std::string runningClass() { return sceneClass(driver.director().getRunningScene()); }

    // How fast the disk is must not show in the log: a save is settled (waited for,
    // a failure told) at the end of the call into the game that made it, still under
    // that call's frame, with the workers on or off. A frame waits here only after
    // it has been timed and paced, so the time it takes shows in no frame.
    void settleSaves() { driver.context().get<engine::storage::KeyValueStore>().awaitSaves(); }
    void called() {
        if (runner.options_.afterCall) runner.options_.afterCall(static_cast<long>(driver.frame()), inputs);
    }
    long inputs = 0;

    void touch(TouchPhase phase, int id, engine::Vec2 p) {
        stampNextFrame();
        ++inputs;
        events->touch({phase, id, p.x, p.y});
        switch (phase) {
            case TouchPhase::Down: driver.touchDown(id, p); break;
            case TouchPhase::Move: driver.touchMove(id, p); break;
            case TouchPhase::Up: driver.touchUp(id, p); break;
            case TouchPhase::Cancel: driver.touchCancel(id, p); break;
        }
        settleSaves();
        called();
    }

    // A script's own files: relative names go into the data directory.
    std::string outputPath(const std::string& file) {
        return !file.empty() && file.front() == '/' ? file : driver.context().paths().writable(file);
    }

    // The node at a path of name tags and child indexes below the running layer.
    engine::Node* find(const std::string& path) {
        engine::Node* node = layerOf(driver.director().getRunningScene());
        std::stringstream parts(path);
        std::string part;
        if (path.empty() || path.back() == '/') return nullptr;
        while (node && std::getline(parts, part, '/')) {
            if (part.empty()) return nullptr;  // never the first child without a name
            if (engine::Node* named = node->getChildByName(part)) {
                node = named;
                continue;
            }
            char* end = nullptr;
            long index = std::strtol(part.c_str(), &end, 10);
            const auto& children = node->childrenInDrawOrder();
            if (*end != '\0' || index < 0 || index >= static_cast<long>(children.size())) return nullptr;
            node = children[static_cast<size_t>(index)].get();
        }
        return node;
    }

    // Runs one command; an error message stops the script.
    std::string execute(const Command& command) {
        if (auto* w = std::get_if<Wait>(&command)) {
            for (int i = 0; i < w->frames; ++i) {
                if (!frame()) break;
            }
        } else if (auto* u = std::get_if<Until>(&command)) {
            long waited = 0;
            while (!(scenes.entered() && runningClass() == u->scene)) {
                if (waited++ >= kUntilLimit) return "until " + u->scene + ": not reached in 10000 frames";
                if (!frame()) break;
            }
        } else if (auto* t = std::get_if<Touch>(&command)) {
            touch(t->phase, t->id, {t->x, t->y});
        } else if (auto* tap = std::get_if<Tap>(&command)) {
            touch(TouchPhase::Down, 0, {tap->x, tap->y});
            frame();
            touch(TouchPhase::Up, 0, {tap->x, tap->y});
        } else if (auto* p = std::get_if<Press>(&command)) {
            engine::Node* node = find(p->path);
            if (!node) return "press " + printable(p->path) + ": no such node in " + runningClass();
            const auto& size = node->getContentSize();
            engine::Vec2 centre = node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
            touch(TouchPhase::Down, 0, centre);
            frame();
            touch(TouchPhase::Up, 0, centre);
        } else if (auto* l = std::get_if<Lifecycle>(&command)) {
            stampNextFrame();
            ++inputs;
            events->lifecycle(l->background);
            if (l->background) app->enterBackground();
            else app->enterForeground();
            settleSaves();
            called();
        } else if (auto* s = std::get_if<Screenshot>(&command)) {
            engine::Director& d = driver.director();
            const int scale = runner.options_.pictureScale;
            if (scale == 1) renderer->drawFrame(d.getShownScene(), d.getFadeColor(), d.getOverlayNode());
            events->ignoreFiles(true);
            bool saved = scale == 1 ? renderer->savePng(outputPath(s->file))
                                    : renderer->savePng(outputPath(s->file),
                                                        renderer->drawFrameAt(scale, d.getShownScene(),
                                                                              d.getFadeColor(), d.getOverlayNode()));
            events->ignoreFiles(false);
            if (!saved) return "screenshot " + printable(s->file) + ": could not be written";
        } else if (auto* dump = std::get_if<Dump>(&command)) {
            engine::Node* scene = driver.director().getRunningScene();
            std::ofstream out(outputPath(dump->file), std::ios::binary);
            out << (scene ? nodeJson(scene) : Json()).dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
            if (!out) return "dump " + printable(dump->file) + ": could not be written";
        }
        return {};
    }
};

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {}
Runner::~Runner() = default;

RunResult Runner::run() {
    RunResult result;
    ParseResult script = parseScript(options_.script);
    if (!script.ok()) {
        result.exitCode = 2;
        result.error = "script " + script.error;
        return result;
    }
    if (!options_.logPath.empty() && !log_.open(options_.logPath)) {
        result.exitCode = 2;
        result.error = "cannot write the log " + printable(options_.logPath);
        return result;
    }
    // The script's own settings, unless the command line gave them.
    for (const ScriptLine& line : script.lines) {
        if (auto* seed = std::get_if<Seed>(&line.command); seed && !options_.seed) options_.seed = seed->seed;
        if (auto* host = std::get_if<HostAnswer>(&line.command)) options_.host.emplace(host->method, host->value);
    }
    log_.listener = options_.onEvent;
    log_.discard = !options_.keepLog;
    resetProcessState();
    setStartRandomState(options_.startRandom);
    ErrorTally errors;
    setFixedRandomSeed(options_.seed);

    engine::HeadlessDriver::Options o;
    o.assetRoot = options_.resources;
    o.writableDir = options_.dataDir;
    o.pictureScale = options_.pictureScale;
    o.createView = false;  // the game makes its own "fuwarika" view
    {
        Session session(*this, o);
        if (!options_.workers) session.driver.context().get<engine::Worker>().setEnabled(false);
        session.install();
        // The profile a recorded session started from, before the game reads it.
        auto& store = session.driver.context().get<engine::storage::KeyValueStore>();
        for (const ScriptLine& line : script.lines) {
            if (auto* st = std::get_if<StoreSetting>(&line.command)) {
                if (st->isBool) store.setBool(st->key, st->value != 0);
                else store.setInteger(st->key, st->value);
            }
        }
        session.stampNextFrame();
        session.app = startGame();
        session.app->run();
        session.settleSaves();
        session.called();

        bool quit = false;
        for (const ScriptLine& line : script.lines) {
            if (std::holds_alternative<Quit>(line.command)) {
                quit = true;
                break;
            }
            std::string error = session.execute(line.command);
            if (!error.empty()) {
                result.exitCode = 3;
                result.error = "script line " + std::to_string(line.line) + ": " + error;
                break;
            }
            if (session.capReached()) break;
        }
        // Without a script (or after it), --frames says how long to run.
        if (!quit && result.exitCode == 0 && options_.frames) {
            while (session.frame()) {}
        }
        result.frames = static_cast<long>(session.driver.frame());
        log_.settle(true);
        result.misses = session.driver.context().get<engine::Worker>().misses();

        log_.raw(finalRecord(result.frames));
        session.scenes.detach();
        session.app.reset();
    }
    setFixedRandomSeed(std::nullopt);
    setStartRandomState(std::nullopt);
    if (result.exitCode == 0 && errors.total() > 0) {
        result.exitCode = 4;
        result.error = errors.summary();
    }
    return result;
}

}  // namespace headless
