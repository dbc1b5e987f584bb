/*
 * Keeps one player's play in step with the online service through a chain of session pieces.
 * starting() compares the stored profile with the journal's head and decides whether the session
 * is recorded, and from which random start; callEnded() turns each save into a piece;
 * pumpUploads() sends the pieces one at a time. Answers come back as callbacks out of poll(), on
 * the caller's thread, and change the shared state there: seq_ and recorder_ for the running
 * session, the journal's stop, and the cached views. version_ goes up when an answer changes what
 * the screens may show, so they can redraw on a difference.
 */
#include "Cloud.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "Secret.h"
#include "engine/core/Context.h"
#include "engine/core/Worker.h"
#include "engine/platform/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/RandomSeed.h"
#include "game/data/ProfileValues.h"

namespace online {

namespace {

constexpr const char* kTag = "online";
constexpr int64_t kBoardFreshMs = 30'000, kOfflineRetryMs = 5'000;
constexpr int kMaxBackoffMs = 60'000;

// What the player reads.
constexpr const char* kRefusedText = "記録がサーバーに認められませんでした";
constexpr const char* kReadOnlyText = "この端末のデータは別の端末に引き継がれました";

// Steady time, so a change of the device's clock neither stretches nor cuts short a wait. The
// values mean something only against each other within one run.
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Brings the profile into the form the chain's points use, so starting() can compare the two
// directly.
engine::storage::StoreValues valuesOf(const GameData& data) {
    const ProfileValues list = profileValues(data);
    return engine::storage::StoreValues(list.begin(), list.end());
}

// Overwrites the listed keys and leaves others in the store as they are. A value is a bool or an
// int32_t; std::get throws on anything else. One flush at the end covers the whole set.
void putProfile(engine::storage::KeyValueStore& store, const engine::storage::StoreValues& values) {
    for (const auto& [key, value] : values) {
        if (const bool* b = std::get_if<bool>(&value)) store.setBool(key, *b);
        else store.setInteger(key, std::get<int32_t>(value));
    }
    store.flush();
}

}  // namespace

// api_ borrows the raw pointer out of http_, so http_ must stay declared before api_: it is then
// built first and destroyed later.
Cloud::Cloud(CloudSettings settings, std::unique_ptr<Http> http)
    : settings_(std::move(settings)), http_(std::move(http)), api_(http_.get()), journal_(settings_.dataDir) {
    std::string why;
    token_ = Secret::loadOrMake(settings_.dataDir, why);
    if (!token_) {
        engine::log::error(kTag, "no secret, so no online service this time: " + why);
    } else {
        api_.setToken(*token_);
    }
    // A player known from an earlier run gives the screens a name and standing before the server
    // has answered, or when it can't be reached.
    if (journal_.player()) {
        name_ = journal_.player()->name;
        standing_ = journal_.player()->standing;
    }
}

Cloud::~Cloud() {
    endSession();
    journal_.setWorker(nullptr);
}

void Cloud::starting(engine::Context& ctx, bool seedChosen) {
    // A start without a stopped() before it still closes the previous session, so its seq_ and
    // recorder_ can't leak into this one.
    endSession();
    ctx_ = &ctx;
    journal_.setWorker(&ctx.get<engine::Worker>());
    // Without a way to the server or a secret no recorder is made; touch(), lifecycle() and
    // callEnded() then do nothing for this session.
    if (!http_ || !token_) return;
    auto& store = ctx.get<engine::storage::KeyValueStore>();
    engine::storage::StoreValues profile = valuesOf(readProfile(store));
    // The outside mark was left by a session with a chosen seed or one past the bounds. An equal
    // profile means it changed nothing the chain records, so the mark is lifted and the chain goes
    // on. A chain still at its starting point is left to the checks further down.
    if (journal_.player() && journal_.stopped() == Stop::None && journal_.outside() &&
        (journal_.pastBase() || journal_.head()->seq > 0)) {
        // A session ran outside the chain: if it saved, the profile left the chain.
        if (journal_.head()->profile != profile) {
            engine::log::info(kTag, "a session with a chosen seed saved; this profile leaves its journal");
            journal_.stop(Stop::Refused, "played outside the journal");
        } else {
            journal_.setOutside(false);
        }
    }
    if (journal_.stopped() != Stop::None) {
        // A stop made just above arrives here too. The told mark keeps one stop from being
        // announced at each start.
        if (!journal_.stopTold()) {
            tell(journal_.stopped() == Stop::ReadOnly ? kReadOnlyText : kRefusedText);
            journal_.setStopTold();
        }
        return pumpUploads();
    }
    if (seedChosen) {
        // Draws the chain never saw: nothing of this session can be the server's.
        engine::log::info(kTag, "a chosen seed: this session is not journaled");
        // Only a mark for now: whether the chain is broken is judged at the next start, by
        // comparing profiles, since this session may end without a save.
        if (journal_.player()) journal_.setOutside(true);
        return pumpUploads();
    }
    if (journal_.player()) {
        const ChainPoint head = *journal_.head();
        if (!journal_.pastBase() && head.seq == 0 && !journal_.carried() && head.profile != profile) {
            // Played outside the chain before its first piece (the registration came
            // too late for that session): the server's player can never be this
            // profile. A new secret, so the new registration is a player of its own.
            engine::log::info(kTag, "the profile moved on before its first piece; registering afresh");
            journal_.forget();
            std::string why;
            token_ = Secret::replace(settings_.dataDir, why);
            // Returns before a recorder exists, so the session is played unrecorded when there is
            // no secret to register with.
            if (!token_) {
                engine::log::error(kTag, "no new secret: " + why);
                return;
            }
            api_.setToken(*token_);
        } else if (head.profile != profile) {
            // The profile is the chain's head, which is what the server holds or will:
            // the one carried from another device, or after a save that outran its
            // piece (a crash between the two writes) or a file changed outside the game.
            if (journal_.carried() && !journal_.pastBase())
                engine::log::info(kTag, "the profile carried from another device is this device's now");
            else engine::log::error(kTag, "the profile differs from the journal's; it goes back to the journal's");
            putProfile(store, head.profile);
            profile = head.profile;
        }
    }
    // Only now: the profile's own fixing is no save of the session.
    recorder_ = std::make_unique<SessionRecorder>(ctx);
    // Not registered yet: the recorder already runs while seq_ stays 0. The answer to the
    // registration decides whether this session still becomes piece 1.
    if (!journal_.player()) return registerPlayer(profile);
    const ChainPoint head = *journal_.head();
    // With the head at piece 4 this session is piece 5. expect_ keeps the random start the head
    // prescribes, which callEnded() checks before it records anything.
    seq_ = head.seq + 1;
    expect_ = head.random;
    // A chain point carries either a seed, as a new registration does, or the generator state to
    // go on from. The matching start has to be set before the session's first draw.
    if (head.random.seed) setFixedRandomSeed(*head.random.seed);
    else setStartRandomState(head.random.state);
    checkMe();
    pumpUploads();
}

std::unique_ptr<engine::platform::NativeBridge> Cloud::wrapBridge(
    std::unique_ptr<engine::platform::NativeBridge> inner) {
    return recorder_ ? recorder_->wrapBridge(std::move(inner)) : std::move(inner);
}

void Cloud::touch(const frontend::Touch& t) {
    // Indexed by the touch's phase, so the order must match that enum's: 0 Down, 1 Move, 2 Up, 3
    // Cancel. A new phase needs its entry here.
    static constexpr journal::JournalEvent::Kind kinds[] = {journal::JournalEvent::Down, journal::JournalEvent::Move,
                                                            journal::JournalEvent::Up, journal::JournalEvent::Cancel};
    if (recorder_) recorder_->touch(kinds[int(t.phase)], t.id, t.at.x, t.at.y);
}

void Cloud::lifecycle(bool background) {
    if (recorder_) recorder_->lifecycle(background);
}

void Cloud::callEnded() {
    if (!recorder_) return;
    recorder_->callEnded();
    if (recorder_->takeNewSave() && seq_ > 0) {
        if (recorder_->randomStart() != expect_) {
            // Not the draws the chain goes on from: nothing of this session is the chain's.
            engine::log::error(kTag, "this session did not start where the journal stands; it is not recorded");
            seq_ = 0;
            recorder_.reset();
            return;
        }
        journal::Piece piece = recorder_->piece();
        // seq_ does not move on within a session: a second save in session 5 records piece 5
        // again, with what has happened since.
        piece.seq = seq_;
        journal_.record(piece);
        // recorder_ is used again below. That holds because Http runs no answer inside send(), so
        // a refusal, which drops the recorder, can arrive only in a later poll().
        pumpUploads();
    }
    // Checked after the save is handled, so a save in the very call that reaches the bound is
    // still recorded. seq_ goes to 0 below, which keeps endSession() from ending the same session
    // in the journal twice.
    if (seq_ > 0 &&
        (recorder_->frames() >= settings_.sessionFrames || recorder_->approxBytes() >= settings_.sessionBytes)) {
        // Its piece would pass the server's bounds: the session goes on outside the
        // chain, which it leaves only if it saves again before the game starts afresh.
        engine::log::info(kTag, "this session is at the journal's bounds; it is recorded no further");
        journal_.setOutside(true);
        journal_.sessionEnded();
        recorder_.reset();
        seq_ = 0;
    }
}

// May run repeatedly: starting(), stopped() and the destructor all come through here, and a second
// run finds seq_ at 0 and ctx_ null. The worker belongs to the context, so the journal must let go
// of it before ctx_ is dropped.
void Cloud::endSession() {
    recorder_.reset();
    if (seq_ > 0) journal_.sessionEnded();
    seq_ = 0;
    expect_.reset();
    if (ctx_) {
        setStartRandomState(std::nullopt);
        journal_.setWorker(nullptr);  // its writes are done before the context goes
        ctx_ = nullptr;
    }
}

void Cloud::registerPlayer(const engine::storage::StoreValues& profile) {
    if (registering_) return;
    registering_ = true;
    // The profile is copied into the callback because it becomes the chain's point 0, and the
    // store may have changed by the time the answer comes. On failure nothing is kept, and the
    // next start finds no player and registers again.
    api_.registerPlayer(profile, [this, profile](std::optional<Registered> r, const ApiError& e) {
        registering_ = false;
        if (!r) {
            engine::log::info(kTag, "not registered (" + e.code + "): " + e.reason);
            return;
        }
        name_ = r->player.name;
        standing_ = r->player.standing;
        ++version_;
        // seq_ stays 0 on this path, so the running session is not journaled; the chain is taken
        // up at the next start.
        if (!r->created) {
            // This secret's player already: where its chain stands is the server's to say.
            checkMe();
            return;
        }
        journal_.begin(r->player, ChainPoint{0, profile, journal::ChainRandom{r->seed, {}}});
        // In time for this session's draws, it is the chain's first piece.
        if (recorder_ && !recorder_->randomStarted()) {
            seq_ = 1;
            expect_ = journal::ChainRandom{r->seed, {}};
            setFixedRandomSeed(r->seed);
        }
    });
}

void Cloud::checkMe() {
    api_.me([this](std::optional<Me> me, const ApiError& e) {
        if (!me) {
            // Other failures, such as no connection, change nothing: the local chain stays valid
            // without this answer.
            if (e.code == "unknown_player") {
                engine::log::info(kTag, "the server knows no such player; registering again at the next start");
                journal_.forget();
            }
            return;
        }
        name_ = me->player.name;
        standing_ = me->player.standing;
        ++version_;
        if (me->readOnly && journal_.stopped() != Stop::ReadOnly) {
            journal_.stop(Stop::ReadOnly, "carried to another device");
            tell(kReadOnlyText);
            journal_.setStopTold();
        }
        // An existing local chain is left alone, since it may hold pieces the server has not
        // received yet.
        if (!journal_.player()) {
            // A registration answered 200 (a chain file lost): the server's place.
            journal_.begin(me->player, ChainPoint{me->seq, me->profile, me->random});
        }
    });
}

// Called from starts, saves, answers and every poll(), so the guards do the pacing: one upload at
// a time, none before retryAtMs_, none once paused. uploading_ is cleared first in the callback,
// which lets the next piece go out straight after a success.
void Cloud::pumpUploads() {
    if (!http_ || uploading_ || uploadsPaused_ || nowMs() < retryAtMs_) return;
    auto next = journal_.nextUpload();
    if (!next) return;
    uploading_ = true;
    // The piece may be recorded again under the same seq while this upload is out. The count of
    // saves goes along so the journal knows which state of it the server took.
    api_.upload(*next->text, [this, seq = next->seq, saves = next->saves](std::optional<Verdict> v, const ApiError& e) {
        uploading_ = false;
        if (v) {
            backoffMs_ = 0;
            journal_.taken(seq, int64_t(saves));
            ++version_;
            return pumpUploads();
        }
        if (e.later()) {
            // Successive failures wait 1, 2, 4, 8, 16, 32 and then 60 seconds; a success starts
            // over. A longer Retry-After wins even over the cap: 120 gives 120 seconds.
            backoffMs_ = std::min(kMaxBackoffMs, std::max(1000, backoffMs_ * 2));
            retryAtMs_ = nowMs() + std::max<int64_t>(backoffMs_, int64_t(e.retryAfter) * 1000);
            return;
        }
        if (e.code == "rules") {
            engine::log::info(kTag, "the server takes another version's journal; the pieces wait");
            // Nothing clears this flag, so uploads rest for as long as this Cloud lives while the
            // journal keeps the pieces.
            uploadsPaused_ = true;
        } else if (e.code == "read_only") {
            journal_.stop(Stop::ReadOnly, "carried to another device");
            tell(kReadOnlyText);
            journal_.setStopTold();
        } else if (e.code == "unknown_player" || e.code == "bad_token") {
            engine::log::info(kTag, "the server knows no such player; registering again at the next start");
            journal_.forget();
        } else {
            refused(e);
        }
    });
}

// Takes every error that is neither temporary nor one of the codes handled in pumpUploads(). A
// running game carries on, but with the recorder gone callEnded() returns at once and no further
// piece is written.
void Cloud::refused(const ApiError& e) {
    engine::log::error(kTag, "the server refused the journal (" + e.code + "): " + e.reason);
    journal_.stop(Stop::Refused, e.code + ": " + e.reason);
    tell(kRefusedText);
    journal_.setStopTold();
    recorder_.reset();
    seq_ = 0;
    ++version_;
}

void Cloud::tell(const std::string& text) { notices_.push_back(text); }

// Hands out one notice a call, oldest first, and nothing when none is left.
std::optional<std::string> Cloud::takeNotice() {
    if (notices_.empty()) return std::nullopt;
    std::string n = notices_.front();
    notices_.erase(notices_.begin());
    return n;
}

void Cloud::redeem(const std::string& code, std::function<void(bool, const std::string&)> done) {
    // Here `done` runs at once, inside redeem(), not in a later poll().
    if (!http_ || !token_) return done(false, "サーバーにつながりません");
    api_.redeem(code, [this, done = std::move(done)](std::optional<Me> me, const ApiError& e) {
        if (!me) {
            const std::string why = e.status == 0              ? "サーバーにつながりません"
                                    : e.code == "code_expired" ? "コードの有効期限が切れています"
                                    : e.code == "transfer_own" ? "この端末で発行したコードです"
                                    : e.code == "rate_limited" ? "しばらくしてからお試しください"
                                                               : "コードが見つかりません";
            engine::log::info(kTag, "transfer not redeemed (" + e.code + "): " + e.reason);
            return done(false, why);
        }
        // The last argument marks the chain as carried, by which starting() knows that a differing
        // profile is expected and puts the server's into the store. The store itself is not
        // touched here.
        journal_.begin(me->player, ChainPoint{me->seq, me->profile, me->random}, true);
        redeemedAchievements_ = me->achievements;
        name_ = me->player.name;
        standing_ = me->player.standing;
        ++version_;
        done(true, {});
    });
}

std::vector<std::pair<std::string, std::string>> Cloud::takeCloudAchievements() {
    std::vector<std::pair<std::string, std::string>> out;
    // The exchange empties the member, so each redeemed list is handed out once. Days are in the
    // device's time zone; ten characters and the terminator fit in buf.
    for (const auto& [id, at] : std::exchange(redeemedAchievements_, {})) {
        const std::time_t t = at;
        std::tm day{};
        localtime_r(&t, &day);
        char buf[16];
        std::strftime(buf, sizeof buf, "%Y/%m/%d", &day);
        out.emplace_back(id, buf);
    }
    return out;
}

// Answers first, then uploads: a wait after a failure has no timer of its own, and it is this call
// that notices it is over.
void Cloud::poll() {
    if (!http_) return;
    http_->poll();
    pumpUploads();
}

// True only when nothing is on its way and no piece is left to upload. It does not sit out a retry
// wait: with 4 seconds of backoff left and nothing under way it returns false at once. Even with 0
// seconds it polls once.
bool Cloud::settle(double seconds) {
    if (!http_) return true;
    const int64_t until = nowMs() + int64_t(seconds * 1000);
    for (;;) {
        http_->poll();
        if (!uploading_) pumpUploads();
        if (http_->busy() == 0) return journal_.nextUpload() == std::nullopt;
        if (nowMs() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The reference stays good as other boards are added, because map entries don't move and none is
// erased. Its content changes when an answer arrives in poll().
const local::EveryoneBoard& Cloud::board(size_t board, bool week) {
    Cached& c = boards_[{board, week}];
    if (!http_) {
        c.board.state = local::EveryoneBoard::State::Offline;
        return c.board;
    }
    const int64_t now = nowMs();
    // askedMs is set when the answer comes, not when the request goes out, and `asking` keeps a
    // screen that calls this each frame from sending a request each time.
    if (!c.asking && (c.askedMs < 0 || now - c.askedMs > kBoardFreshMs)) {
        c.asking = true;
        // What is shown stays until the answer (a board, or offline again) comes.
        if (c.askedMs < 0 && c.board.state != local::EveryoneBoard::State::Offline)
            c.board.state = local::EveryoneBoard::State::Loading;
        api_.board(board == 0 ? "price" : "total", week ? "week" : "all",
                   [this, key = std::make_pair(board, week)](std::optional<BoardAnswer> a, const ApiError& e) {
                       Cached& c = boards_[key];
                       c.asking = false;
                       c.askedMs = nowMs();
                       ++version_;
                       if (!a) {
                           engine::log::info(kTag, "no board (" + e.code + "): " + e.reason);
                           c.board = {};
                           c.board.state = local::EveryoneBoard::State::Offline;
                           // An offline answer at 100,000 ms is dated 75,000, so the 30-second
                           // test passes again just after 105,000.
                           c.askedMs -= kBoardFreshMs - kOfflineRetryMs;  // asked again sooner
                           return;
                       }
                       local::EveryoneBoard b;
                       b.state = local::EveryoneBoard::State::Shown;
                       b.players = a->players;
                       b.unverified = a->standing == "unverified";
                       auto row = [&](const BoardEntry& e) {
                           // The player's own row is found by name; until a name is known no row
                           // is marked.
                           return local::EveryoneRow{e.rank, e.name, e.score, !name_.empty() && e.name == name_};
                       };
                       for (const BoardEntry& e : a->top) b.top.push_back(row(e));
                       for (const BoardEntry& e : a->around) b.around.push_back(row(e));
                       c.board = std::move(b);
                   });
    }
    return c.board;
}

const local::EveryoneBoard* Cloud::cachedBoard(size_t board, bool week) const {
    auto it = boards_.find({board, week});
    return it == boards_.end() ? nullptr : &it->second.board;
}

std::string Cloud::playerName() const { return name_; }

void Cloud::requestTransfer() {
    // One request at a time. Past this point the old code is cleared, so a screen can't show it
    // beside a new request's state.
    if (transfer_.state == local::TransferView::State::Loading) return;
    transfer_ = {};
    if (!http_) {
        transfer_.state = local::TransferView::State::Offline;
        ++version_;
        return;
    }
    if (!journal_.player()) {
        // Not registered yet: the server has not been reached since the game started.
        transfer_.state = local::TransferView::State::Offline;
        ++version_;
        return;
    }
    // The answer is already known here, so the server isn't asked. A chain stopped as Refused does
    // go on to ask.
    if (journal_.stopped() == Stop::ReadOnly) {
        transfer_.state = local::TransferView::State::Refused;
        transfer_.why = kReadOnlyText;
        ++version_;
        return;
    }
    transfer_.state = local::TransferView::State::Loading;
    ++version_;
    api_.transfer([this](std::optional<TransferCode> t, const ApiError& e) {
        ++version_;
        transfer_ = {};
        if (!t) {
            // A temporary failure shows as offline, where trying again makes sense; a definite
            // answer shows as refused.
            transfer_.state = e.later() ? local::TransferView::State::Offline : local::TransferView::State::Refused;
            transfer_.why = e.code == "read_only" ? kReadOnlyText : "引き継ぎコードを発行できませんでした";
            return;
        }
        transfer_.state = local::TransferView::State::Shown;
        transfer_.code = t->code;
        transfer_.expires = t->expires;
        transfer_.qr = t->qr;
    });
}

// The journal's stop goes before the server's standing, being the graver news. Empty means there
// is nothing to tell.
std::string Cloud::standing() const {
    if (journal_.stopped() == Stop::ReadOnly) return kReadOnlyText;
    if (journal_.stopped() == Stop::Refused) return kRefusedText;
    // A profile older than its journal: its scores are kept and shown to nobody.
    if (standing_ == "unverified") return "このデータのスコアはランキングに載りません";
    return {};
}

}  // namespace online
