#include "SessionRecorder.h"

#include "engine/core/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/LayerName.h"
#include "game/app/RandomSeed.h"
#include "game/data/GameData.h"
#include "game/data/GameStatus.h"
#include "game/data/ProfileValues.h"
#include "game/host/HostMethods.h"

namespace online {

namespace {
constexpr const char* kObserver = "journal";
}  // namespace

class SessionRecorder::Bridge : public engine::platform::NativeBridge {
public:
    Bridge(std::unique_ptr<NativeBridge> inner, SessionRecorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}
    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<engine::platform::BridgeArg>& args) override {
        const auto result = inner_ ? inner_->callStatic(method, signature, args) : engine::platform::BridgeResult{};
        recorder_.heard(method, signature, args, result);
        return result;
    }

private:
    std::unique_ptr<NativeBridge> inner_;
    SessionRecorder& recorder_;
};

SessionRecorder::SessionRecorder(engine::Context& ctx) : ctx_(ctx) {
    ctx_.get<engine::storage::KeyValueStore>().setFlushObserver(kObserver, [this](const auto&) { saving(); });
    setRandomStartObserver([this] { heardRandomStart(); });
}

SessionRecorder::~SessionRecorder() {
    ctx_.get<engine::storage::KeyValueStore>().setFlushObserver(kObserver, nullptr);
    setRandomStartObserver(nullptr);
}

std::unique_ptr<engine::platform::NativeBridge> SessionRecorder::wrapBridge(
    std::unique_ptr<engine::platform::NativeBridge> inner) {
    return std::make_unique<Bridge>(std::move(inner), *this);
}

int64_t SessionRecorder::frames() const { return int64_t(ctx_.get<engine::Director>().getTotalFrames()); }

void SessionRecorder::heard(const std::string& method, const std::string& signature,
                            const std::vector<engine::platform::BridgeArg>& args,
                            const engine::platform::BridgeResult& result) {
    if (!result.bound) unbound_.insert(method);
    else if (signature.ends_with(")Z")) answers_.push_back({method, result.value});
    if (host::kPostHighScore.is(method, signature, args))
        sentSinceSave_.push_back({std::get<int32_t>(args[0]), std::get<std::string>(args[1])});
}

void SessionRecorder::touch(EventKind phase, int finger, float x, float y) {
    if (background_) return;
    events_.push_back({frames(), phase, finger, x, y});
    approxBytes_ += 40;
}

void SessionRecorder::lifecycle(bool background) {
    if (background == background_) return;
    background_ = background;
    events_.push_back({frames(), background ? EventKind::Background : EventKind::Foreground});
    approxBytes_ += 20;
}

void SessionRecorder::heardRandomStart() {
    randomStarted_ = true;
    randomStart_.reset();
    if (auto state = startRandomState()) randomStart_ = RandomStart{std::nullopt, *state};
    else if (auto seed = fixedRandomSeed()) randomStart_ = RandomStart{*seed, {}};
    const ProfileValues read = profileValues(g_GameData);  // just loaded by the logo scene
    startProfile_ = engine::storage::StoreValues(read.begin(), read.end());
}

void SessionRecorder::saving() {
    Save s;
    s.scene = layerName(ctx_.get<engine::Director>().getRunningScene());
    const auto& written = ctx_.get<engine::storage::KeyValueStore>().values();
    for (const auto& [key, fallback] : defaultProfileValues()) {
        auto it = written.find(key);
        if (it != written.end()) s.values.emplace(key, it->second);
    }
    s.growth = g_GameStatus.growth;
    s.expPoints = g_GameStatus.expPoints;
    saves_.push_back(std::move(s));
    approxBytes_ += 900;
}

void SessionRecorder::callEnded() {
    if (savesClosed_ == saves_.size()) return;
    const RandomState now = captureRandomState();
    for (size_t i = savesClosed_; i < saves_.size(); ++i) {
        saves_[i].random = now;
        // The scores sent up to the end of this call belong to its first save.
        if (i == savesClosed_) saves_[i].sent = std::move(sentSinceSave_);
    }
    sentSinceSave_.clear();
    savesClosed_ = saves_.size();
    pieceFrames_ = frames();
    pieceEvents_ = events_.size();
    pieceAnswers_ = answers_.size();
    pieceUnbound_ = unbound_;
    newSave_ = true;
}

bool SessionRecorder::takeNewSave() {
    const bool was = newSave_;
    newSave_ = false;
    return was;
}

Piece SessionRecorder::piece() const {
    Piece p;
    if (randomStart_) p.startRandom = *randomStart_;
    p.startProfile = startProfile_;
    p.unbound = pieceUnbound_;
    p.answers.assign(answers_.begin(), answers_.begin() + long(pieceAnswers_));
    p.frames = pieceFrames_;
    p.events.assign(events_.begin(), events_.begin() + long(pieceEvents_));
    p.saves.assign(saves_.begin(), saves_.begin() + long(savesClosed_));
    return p;
}

}  // namespace online
