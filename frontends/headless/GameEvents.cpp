/*
 * Turns what the game does into event-log records. Observers set on the context's services, and
 * the audio engine and bridge handed out here, build a small JSON object for each call and pass it
 * to the log, which adds the frame. Store flushes and the renderer's files go through eventLater,
 * since their outcome is known only once the writing is over; the other records are complete when
 * made. The context, the log and the audio engine made here must outlive this object, because its
 * destructor settles the log and then unhooks from them.
 */
#include "GameEvents.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Scene.h"
#include "engine/core/Worker.h"
#include "engine/nodes/NoticeBoard.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/LayerName.h"
#include "game/host/NendModule.h"
#include "game/scenes/common/TouchLayer.h"

namespace headless {

namespace {

using engine::audio::AudioCall;
using engine::platform::BridgeArg;

// The float as its shortest decimal (0.8f logs as 0.8, not 0.800000011920929).
double shortest(float v) {
    char buf[32];
    // One byte is held back for the terminator: to_chars writes none, and strtod needs it.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, v);
    if (ec != std::errc()) return v;
    *end = '\0';
    return std::strtod(buf, nullptr);
}

Json audioFields(const AudioCall& call) {
    Json f;
    f["op"] = call.op;
    // From here on a key appears only when the call carries that argument, so a missing key means
    // it was not given, not that it was zero.
    if (call.has(AudioCall::Path)) f["path"] = call.path;
    if (call.has(AudioCall::Loop)) f["loop"] = call.loop;
    if (call.has(AudioCall::Pitch)) f["pitch"] = shortest(call.pitch);
    if (call.has(AudioCall::Pan)) f["pan"] = shortest(call.pan);
    if (call.has(AudioCall::Gain)) f["gain"] = shortest(call.gain);
    if (call.has(AudioCall::Id)) f["id"] = call.id;
    if (call.has(AudioCall::Value)) f["value"] = shortest(call.value);
    return f;
}

Json bridgeArg(const BridgeArg& a) {
    if (auto s = std::get_if<std::string>(&a)) return *s;
    if (auto i = std::get_if<int32_t>(&a)) return *i;
    // What is neither a string nor an integer must be a bool; std::get throws for anything else.
    return std::get<bool>(a);
}

// A front end's own bridge, its calls logged as the runner's recording bridge logs them.
class ObservedBridge : public engine::platform::NativeBridge {
public:
    ObservedBridge(std::unique_ptr<NativeBridge> inner, GameEvents& events)
        : inner_(std::move(inner)), events_(events) {}
    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<BridgeArg>& args) override {
        // The inner bridge is called first because the record includes its answer, so whatever
        // that call logs itself comes before this record. With no inner bridge, a default result
        // is both logged and returned.
        const auto result = inner_ ? inner_->callStatic(method, signature, args) : engine::platform::BridgeResult{};
        events_.host({method, signature, args, result.bound, result.value});
        return result;
    }

private:
    std::unique_ptr<NativeBridge> inner_;
    GameEvents& events_;
};

}  // namespace

GameEvents::GameEvents(engine::Context& ctx, EventLog& log) : ctx_(ctx), log_(log) {
    // The observers set here hold this object's address, so it must stay where it is until the
    // destructor clears them.
    ctx.get<NendCallLog>().setObserver([this](const NendCall& call) {
        Json f;
        f["call"] = call.name;
        f["args"] = call.args;
        log_.event("module", f);
    });

    auto& store = ctx.get<engine::storage::KeyValueStore>();
    store.setFlushObserver([this, &store](const engine::storage::KeyValueStore::Save& save) {
        // The values are copied now, while the flush is being reported, so changes made before the
        // record is written do not show in it. A store with no values logs null, since a Json
        // becomes an object only with its first key.
        Json values;
        for (const auto& [key, value] : store.values()) {
            if (auto i = std::get_if<int32_t>(&value)) values[key] = *i;
            else values[key] = std::get<bool>(value);
        }
        Json f;
        f["op"] = "flush";
        f["ok"] = false;  // its place; the result once the file calls are over
        f["values"] = values;
        // The save is captured by value, so the record can ask for its result after this observer
        // has returned. Without wait, an unwritten save keeps the record in the queue; with wait,
        // the result is taken at once.
        log_.eventLater("store", f, [save](Json& record, bool wait) {
            if (!wait && !save.written()) return false;
            record["ok"] = save.ok();
            return true;
        });
    });

    ctx.get<engine::nodes::NoticeBoard>().setObserver([this](const std::string& text) {
        Json f;
        f["text"] = text;
        log_.event("notice", f);
    });

    ctx.get<engine::render::Renderer>().setFileObserver([this](const std::string& path) {
        // Paths inside the data directory are logged relative to it, so two runs
        // in different directories log the same.
        std::string shown = path;
        const std::string dir = ctx_.paths().writable("");
        // With the directory "/d/run", the path "/d/run/shot.png" is cut to "/shot.png", and the
        // loop below makes it "shot.png". The loop also makes the result the same whether or not
        // the directory ends in a slash.
        if (!dir.empty() && shown.compare(0, dir.size(), dir) == 0) shown = shown.substr(dir.size());
        while (!shown.empty() && shown.front() == '/') shown.erase(0, 1);
        Json f;
        f["op"] = "write";
        f["path"] = shown;
        // The size once the picture is whole: a JPEG is still being encoded.
        log_.eventLater("file", f, [&ctx = ctx_, path](Json& record, bool wait) {
            engine::Worker& worker = ctx.get<engine::Worker>();
            // The worker is asked by the full path, not the shortened one in the record. A plain
            // settle only looks whether the file is ready; a waiting one blocks until the worker
            // is done with it.
            if (!wait && !worker.fileReady(path)) return false;
            if (wait) worker.awaitFile(path);
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(path, ec);
            // A file whose size cannot be read, such as one that was never created, logs -1; the
            // error_code form keeps file_size from throwing.
            record["bytes"] = ec ? -1L : long(bytes);
            return true;
        });
    });
}

GameEvents::~GameEvents() {
    log_.settle(true);  // nothing held back may outlive the context it waits on
    ctx_.get<NendCallLog>().setObserver(nullptr);
    ctx_.get<engine::storage::KeyValueStore>().setFlushObserver(nullptr);
    ctx_.get<engine::nodes::NoticeBoard>().setObserver(nullptr);
    ctx_.get<engine::render::Renderer>().setFileObserver(nullptr);
    if (audio_) audio_->setObserver(nullptr);
}

std::unique_ptr<engine::audio::AudioEngine> GameEvents::recordAudio(
    std::unique_ptr<engine::audio::AudioEngine> behind) {
    auto audio = std::make_unique<engine::audio::RecordingAudioEngine>(std::move(behind));
    audio->setObserver([this](const AudioCall& call) { log_.event("audio", audioFields(call)); });
    // The caller owns the engine; this pointer is kept only to clear its calls after a frame and
    // to unhook it at the end.
    audio_ = audio.get();
    return audio;
}

std::unique_ptr<engine::platform::NativeBridge> GameEvents::observeBridge(
    std::unique_ptr<engine::platform::NativeBridge> inner) {
    return std::make_unique<ObservedBridge>(std::move(inner), *this);
}

void GameEvents::host(const engine::platform::BridgeCall& call) {
    Json f;
    f["method"] = call.method;
    f["signature"] = call.signature;
    // Made an array from the start, so a call without arguments logs [] and not null.
    Json args = Json::array();
    for (const auto& a : call.args) args.push_back(bridgeArg(a));
    f["args"] = args;
    f["bound"] = call.bound;
    // A signature ending in Z returns a boolean: "(I)Z" logs a result, "()V" does not. An unbound
    // method gave no answer, so it has no result key either.
    if (call.bound && !call.signature.empty() && call.signature.back() == 'Z') f["result"] = call.result;
    log_.event("host", f);
}

void GameEvents::scene(const char* event, engine::Scene* scene) {
    Json f;
    f["event"] = event;
    f["scene"] = sceneClass(scene);
    log_.event("scene", f);
}

void GameEvents::touch(const Touch& t) {
    // Indexed by the phase's number, so the names must stay in the order of the enumerators.
    static const char* names[] = {"down", "move", "up", "cancel"};
    Json f;
    f["event"] = names[static_cast<int>(t.phase)];
    f["id"] = t.id;
    f["x"] = t.x;
    f["y"] = t.y;
    log_.event("input", f);
}

void GameEvents::lifecycle(bool background) {
    Json f;
    // Logged under the same type as touches, so all input can be read back from the "input"
    // records in order.
    f["event"] = background ? "background" : "foreground";
    log_.event("input", f);
}

void GameEvents::frameDone() {
    // Null until recordAudio has been called. Each call was logged as it was made, so clearing the
    // list loses no record, even one still held in the log's queue.
    if (audio_) audio_->clearCalls();
    ctx_.get<NendCallLog>().clear();
}

}  // namespace headless
