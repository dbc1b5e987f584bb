#include "Runner.h"

#include <chrono>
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
#include "engine/platform/FolderLock.h"
#include "engine/platform/ReadFile.h"
#include "engine/platform/WriteFile.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/LayerName.h"
#include "game/app/ProcessState.h"
#include "game/app/RandomSeed.h"
#include "game/app/StartHook.h"
#include "ErrorTally.h"
#include "GameEvents.h"
#include "GameRecords.h"
#include "Presenter.h"
#include "Printable.h"
#include "Services.h"
#include "ServicesBridge.h"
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
    std::unique_ptr<engine::platform::NativeBridge> pendingBridge;
    std::unique_ptr<local::Services> services;  // --local-services
    std::set<int> swallowed;                    // fingers that went down on a service screen
    bool away = false;                          // the script's background
    bool background = false;                    // the game's: away or under a service screen

    engine::platform::FolderWriter files;
    long filesWritten = 0;
    std::uint64_t fileBytes = 0;
    std::string overBudget;  // why the run must end, once it must

    Session(Runner& r, const engine::HeadlessDriver::Options& o)
        : runner(r), driver(o), frameCap(r.options_.frames.value_or(-1)), files(o.writableDir) {}

    EventLog& log() { return runner.log_; }
    const RunBudget& budget() const { return runner.options_.budget; }
    bool capReached() const { return frameCap >= 0 && static_cast<long>(driver.frame()) >= frameCap; }

    // The run's limits and its log, looked at after every frame and command; true
    // while the run may go on.
    bool withinBudget() {
        if (!overBudget.empty()) return false;
        const EventLog& l = log();
        if (!l.failure().empty()) overBudget = l.failure();
        else if (l.overMemoryLimit())
            overBudget = "the event log kept in memory passed " +
                         engine::platform::describeSize(budget().logMemoryBytes) + " (give it a file with --log)";
        else if (fileBytes + l.bytesWritten() > budget().fileBytes)
            overBudget =
                "the files written passed the run's budget of " + engine::platform::describeSize(budget().fileBytes);
        return overBudget.empty();
    }

    // One of the script's files, within the run's budget, confined to the data folder.
    std::string writeFile(const std::string& name, std::string_view bytes) {
        if (filesWritten + 1 > budget().files)
            return overBudget = "the run's budget of " + std::to_string(budget().files) + " files is spent";
        if (fileBytes + log().bytesWritten() + bytes.size() > budget().fileBytes)
            return overBudget = "it would pass the run's budget of " +
                                engine::platform::describeSize(budget().fileBytes) + " written";
        if (std::string why = files.write(name, bytes); !why.empty()) return why;
        ++filesWritten;
        fileBytes += bytes.size();
        return {};
    }

    void stampNextFrame() { log().setFrame(static_cast<long>(driver.frame()) + 1); }

    // Runs one frame; false once --frames is reached or the budget is spent.
    bool frame() {
        if (capReached() || !withinBudget()) return false;
        if (static_cast<long>(driver.frame()) >= budget().frames) {
            overBudget = "the run's budget of " + std::to_string(budget().frames) + " frames is spent (--max-frames)";
            return false;
        }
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
        if (frontend::SessionWatch* w = runner.options_.watch) {
            w->callEnded();
            w->poll();
            while (auto notice = w->takeNotice()) {
                if (services) services->notify(*notice);
                Json f;
                f["text"] = *notice;
                f["from"] = "online";
                log().event("notice", f);
            }
        }
        if (services) {
            services->tick();
            syncBackground();
        }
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
            if (!runner.options_.localServices) events->host(call);  // else the whole chain is logged
            if (runner.options_.onHostCall) runner.options_.onHostCall(call);
        });
        if (const auto& onSave = runner.options_.onSave) {
            auto& store = ctx.get<engine::storage::KeyValueStore>();
            store.setFlushObserver(
                "replay", [onSave, &store](const engine::storage::KeyValueStore::Save&) { onSave(store.values()); });
        }
        bridge = recording.get();
        pendingBridge = std::move(recording);  // set once the watch has seen the start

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
        if (runner.options_.afterCall) runner.options_.afterCall(static_cast<long>(driver.frame()));
    }

    // The game is in the background while the script has it there or a service
    // screen is up, as a front end with local services has it.
    void syncBackground() {
        const bool now = away || (services && services->screenOpen());
        if (now == background) return;
        background = now;
        stampNextFrame();
        events->lifecycle(now);
        if (runner.options_.watch) runner.options_.watch->lifecycle(now);
        if (now) app->enterBackground();
        else app->enterForeground();
        settleSaves();
        called();
        if (runner.options_.watch) runner.options_.watch->callEnded();
    }

    void touch(TouchPhase phase, int id, engine::Vec2 p) {
        if (services) {
            // A press on a service screen is the screen's, and so is the rest of that finger.
            if (phase == TouchPhase::Down && services->screenOpen()) {
                swallowed.insert(id);
                services->tap(p);
                syncBackground();
                return;
            }
            if (swallowed.count(id)) {
                if (phase == TouchPhase::Up || phase == TouchPhase::Cancel) swallowed.erase(id);
                return;
            }
        }
        stampNextFrame();
        events->touch({phase, id, p.x, p.y});
        frontend::SessionWatch* watch = runner.options_.watch;
        if (watch) {
            static constexpr frontend::Phase phases[] = {frontend::Phase::Down, frontend::Phase::Move,
                                                         frontend::Phase::Up, frontend::Phase::Cancel};
            watch->touch({phases[int(phase)], id, p});
        }
        switch (phase) {
            case TouchPhase::Down: driver.touchDown(id, p); break;
            case TouchPhase::Move: driver.touchMove(id, p); break;
            case TouchPhase::Up: driver.touchUp(id, p); break;
            case TouchPhase::Cancel: driver.touchCancel(id, p); break;
        }
        settleSaves();
        called();
        if (watch) watch->callEnded();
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
        } else if (auto* l = std::get_if<Lifecycle>(&command); l && services) {
            away = l->background;
            syncBackground();
        } else if (auto* l = std::get_if<Lifecycle>(&command)) {
            stampNextFrame();
            events->lifecycle(l->background);
            if (runner.options_.watch) runner.options_.watch->lifecycle(l->background);
            if (l->background) app->enterBackground();
            else app->enterForeground();
            settleSaves();
            called();
            if (runner.options_.watch) runner.options_.watch->callEnded();
        } else if (auto* s = std::get_if<Screenshot>(&command)) {
            engine::Director& d = driver.director();
            const int scale = runner.options_.pictureScale;
            if (scale == 1) renderer->drawFrame(d.getShownScene(), d.getFadeColor(), d.getOverlayNode());
            // The local services' layers over the game, as a front end shows them.
            frontend::Frame shown{renderer, {}, d.getOpenGLView()};
            if (services)
                for (engine::Node* layer : services->layers())
                    if (layer) shown.overlays.push_back(layer);
            frontend::SoftwareFrame composed;
            const engine::render::Image& picture =
                scale != 1 ? renderer->drawFrameAt(scale, d.getShownScene(), d.getFadeColor(), d.getOverlayNode())
                : shown.overlays.empty() ? renderer->framebuffer()
                                         : composed.compose(shown);
            std::vector<uint8_t> png;
            std::string why;
            if (engine::render::Renderer::encodePng(picture, png, why))
                why = writeFile(s->file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
            if (!why.empty()) return "screenshot " + printable(s->file) + ": " + why;
        } else if (std::holds_alternative<Settle>(command)) {
            if (frontend::SessionWatch* w = runner.options_.watch) {
                w->settle(kNetworkSeconds);
                // What came in is on the screens before the next command looks.
                if (services) services->tick();
            }
        } else if (auto* dump = std::get_if<Dump>(&command)) {
            engine::Node* scene = driver.director().getRunningScene();
            const std::string text =
                (scene ? nodeJson(scene) : Json()).dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
            if (std::string why = writeFile(dump->file, text); !why.empty())
                return "dump " + printable(dump->file) + ": " + why;
        }
        if (!withinBudget()) return overBudget;
        return {};
    }
};

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {}
Runner::~Runner() = default;

RunResult Runner::run() {
    RunResult result;
    auto refuse = [&](int code, const std::string& why) {
        result.exitCode = code;
        result.error = why;
        return result;
    };
    // The whole script is read before anything runs: a bad line is refused here,
    // the settings are taken, and a script that waits longer than the run may go
    // is refused at once rather than after an hour of frames. It is read again as
    // it runs, so no script is ever held as commands.
    std::vector<StoreSetting> profile;
    long long waits = 0;
    {
        ScriptReader reader(options_.script);
        for (ScriptLine line; reader.next(line);) {
            if (auto* seed = std::get_if<Seed>(&line.command); seed && !options_.seed) options_.seed = seed->seed;
            if (auto* host = std::get_if<HostAnswer>(&line.command)) options_.host.emplace(host->method, host->value);
            if (auto* st = std::get_if<StoreSetting>(&line.command)) profile.push_back(*st);
            if (auto* w = std::get_if<Wait>(&line.command)) waits += w->frames;
            if (std::holds_alternative<Tap>(line.command) || std::holds_alternative<Press>(line.command)) ++waits;
        }
        if (!reader.error().empty()) return refuse(2, "script " + reader.error());
    }
    const long maxFrames = options_.budget.frames;
    if (options_.frames && *options_.frames > maxFrames)
        return refuse(2, "--frames " + std::to_string(*options_.frames) + " is more than the run's budget of " +
                             std::to_string(maxFrames) + " frames (--max-frames)");
    if (waits > maxFrames && !(options_.frames && *options_.frames <= maxFrames))
        return refuse(3, "the script waits " + std::to_string(waits) + " frames, more than the run's budget of " +
                             std::to_string(maxFrames) + " (--max-frames)");
    // One game per data folder, for the whole run: another on it would keep its own
    // profile and records, and the last to save would win.
    std::optional<engine::platform::FolderLock> lock;
    if (!options_.folderLocked) {
        lock.emplace(options_.dataDir);
        if (!lock->held()) return refuse(2, lock->error());
    }
    std::string why;
    if (!options_.logPath.empty() && !log_.open(options_.logPath, options_.replaceLog, why))
        return refuse(2, "cannot write the log " + printable(options_.logPath) + ": " + why);
    log_.memoryLimit = options_.budget.logMemoryBytes;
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
        session.driver.context().get<engine::Worker>().setFileWritesSkipped(!options_.pictures);
        session.install();
        // The profile a recorded session started from, before the game reads it.
        auto& store = session.driver.context().get<engine::storage::KeyValueStore>();
        for (const StoreSetting& st : profile) {
            if (st.isBool) store.setBool(st.key, st.value != 0);
            else store.setInteger(st.key, st.value);
        }
        // The watch sees the profile as the game will read it, and the answers to
        // what it sends (a registration's seed) before the game's draws begin.
        engine::Context& ctx = session.driver.context();
        frontend::SessionWatch* watch = options_.watch;
        if (watch) {
            watch->starting(ctx, options_.seed.has_value());
            watch->settle(kNetworkSeconds);
        }
        std::unique_ptr<engine::platform::NativeBridge> bridge = std::move(session.pendingBridge);
        if (options_.localServices) {
            session.services = std::make_unique<local::Services>(options_.dataDir);
            if (watch) session.services->setEveryone(watch->everyone());
            bridge = session.events->observeBridge(
                std::make_unique<local::ServicesBridge>(std::move(bridge), *session.services));
        }
        ctx.setBridge(watch ? watch->wrapBridge(std::move(bridge)) : std::move(bridge));
        session.stampNextFrame();
        session.app = startGame();
        session.app->run();
        session.settleSaves();
        session.called();
        if (watch) watch->callEnded();

        bool quit = false;
        ScriptReader reader(options_.script);
        for (ScriptLine line; reader.next(line);) {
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
            if (!session.overBudget.empty()) {
                result.exitCode = 3;
                result.error = session.overBudget;
            }
        }
        result.frames = static_cast<long>(session.driver.frame());
        log_.settle(true);
        result.misses = session.driver.context().get<engine::Worker>().misses();

        log_.raw(finalRecord(result.frames));
        // The last records must fit too: a log that lost its end is no log.
        if (result.exitCode == 0 && !session.withinBudget()) {
            result.exitCode = 3;
            result.error = session.overBudget;
        }
        session.scenes.detach();
        session.app.reset();
        if (watch) watch->stopped();
    }
    // What the session left to send (its pieces), sent now.
    if (options_.watch) options_.watch->settle(kNetworkSeconds);
    setFixedRandomSeed(std::nullopt);
    setStartRandomState(std::nullopt);
    if (result.exitCode == 0 && errors.total() > 0) {
        result.exitCode = 4;
        result.error = errors.summary();
    }
    return result;
}

}  // namespace headless
