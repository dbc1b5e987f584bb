/*
 * Feeds one journal::Recording from two sides. The front end calls touch, lifecycle and callEnded,
 * while the hooks set in the constructor and the wrapped bridge bring in saves, the random start
 * and host calls. callEnded raises a flag that takeNewSave reads and lowers, and piece puts the
 * recording together with the start profile, the random start and the unbound methods gathered
 * here.
 */
#include "SessionRecorder.h"

#include "engine/core/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/RandomSeed.h"
#include "game/data/GameData.h"
#include "game/data/ProfileValues.h"

namespace online {

namespace {
// The destructor clears the store's observer under this same name, so both places must use it.
constexpr const char* kObserver = "journal";
}  // namespace

// Reaches the recorder through a shared cell, not a plain pointer: the destructor nulls the cell,
// and calls after that still go to the inner bridge but are no longer recorded.
class SessionRecorder::Bridge : public engine::platform::NativeBridge {
public:
    Bridge(std::unique_ptr<NativeBridge> inner, std::shared_ptr<SessionRecorder*> recorder)
        : inner_(std::move(inner)), recorder_(std::move(recorder)) {}
    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<engine::platform::BridgeArg>& args) override {
        // The inner bridge answers first, because its answer is part of what is recorded. With no
        // inner bridge the default result stands in.
        const auto result = inner_ ? inner_->callStatic(method, signature, args) : engine::platform::BridgeResult{};
        if (SessionRecorder* r = *recorder_) {
            if (!result.bound) r->unbound_.insert(method);
            r->recording_.hostCall({method, signature, args, result.bound, result.value});
        }
        return result;
    }

private:
    std::unique_ptr<NativeBridge> inner_;
    std::shared_ptr<SessionRecorder*> recorder_;
};

SessionRecorder::SessionRecorder(engine::Context& ctx) : ctx_(ctx), self_(std::make_shared<SessionRecorder*>(this)) {
    auto& store = ctx_.get<engine::storage::KeyValueStore>();
    // The recording gets all the store's values at that moment, not the argument the observer is
    // called with.
    store.setFlushObserver(kObserver, [this, &store](const auto&) { recording_.saved(store.values()); });
    setRandomStartObserver([this] { heardRandomStart(); });
}

SessionRecorder::~SessionRecorder() {
    *self_ = nullptr;
    ctx_.get<engine::storage::KeyValueStore>().setFlushObserver(kObserver, nullptr);
    setRandomStartObserver(nullptr);
}

std::unique_ptr<engine::platform::NativeBridge> SessionRecorder::wrapBridge(
    std::unique_ptr<engine::platform::NativeBridge> inner) {
    return std::make_unique<Bridge>(std::move(inner), self_);
}

long SessionRecorder::frames() const { return long(ctx_.get<engine::Director>().getTotalFrames()); }

void SessionRecorder::touch(journal::JournalEvent::Kind phase, int finger, float x, float y) {
    // The stamp is the director's frame total before this input is handled.
    recording_.input({frames(), phase, finger, x, y});
}

void SessionRecorder::lifecycle(bool background) {
    recording_.input({frames(), background ? journal::JournalEvent::Background : journal::JournalEvent::Foreground});
}

void SessionRecorder::heardRandomStart() {
    randomStarted_ = true;
    // Cleared first, so that a start with neither a state nor a fixed seed leaves nothing from an
    // earlier one. A state is preferred to a seed when both are there.
    randomStart_.reset();
    if (auto state = startRandomState()) randomStart_ = journal::ChainRandom{std::nullopt, *state};
    else if (auto seed = fixedRandomSeed()) randomStart_ = journal::ChainRandom{*seed, {}};
    const ProfileValues read = profileValues(g_GameData);  // just loaded by the logo scene
    startProfile_ = journal::StoreValues(read.begin(), read.end());
}

void SessionRecorder::callEnded() {
    // Only ever raises the flag: a later call without a save cannot hide an earlier one that
    // takeNewSave has not yet reported.
    if (recording_.callEnded(frames())) newSave_ = true;
}

bool SessionRecorder::takeNewSave() { return std::exchange(newSave_, false); }

journal::Piece SessionRecorder::piece() const {
    // With no known random start a default one fills the place, so randomStart() is what tells the
    // two apart.
    return recording_.piece(0, startProfile_, randomStart_.value_or(journal::ChainRandom{}),
                            std::vector<std::string>(unbound_.begin(), unbound_.end()));
}

}  // namespace online
