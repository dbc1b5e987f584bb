// The online service as a front end has it: the player's secret and registration,
// the journal of every session (recorded as it runs, kept beside the profile,
// uploaded in order whenever the server can be reached), everyone's boards and the
// transfer for the local screens, and what the player must be told. A front end
// (through frontend::GameHost, or the headless runner) hands it the session's
// input and the end of each call into the game, and polls it once a frame;
// nothing here waits for the network.
//
// The chain (server/README.md, "The journal"): the first session of a registered
// profile starts from the seed the server issued, each later one from the state
// the last piece ended in; a session the chain cannot vouch for is not journaled.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Api.h"
#include "Everyone.h"
#include "Http.h"
#include "Journal.h"
#include "SessionRecorder.h"
#include "SessionWatch.h"

namespace engine {
class Context;
namespace platform {
class NativeBridge;
}
}  // namespace engine

namespace online {

struct CloudSettings {
    std::string dataDir;
    std::string server;  // for the log and the transfer; the Http holds the way there
    // A session's bounds (the server's, less a margin): past them it is journaled no
    // further (tests lower them).
    long sessionFrames = 594'000;    // 2 h 45 min of foreground frames, under the server's 3 hours
    size_t sessionBytes = 3u << 20;  // about, under the server's 4 MiB body
};

class Cloud : public local::Everyone, public frontend::SessionWatch {
public:
    // `http` null: no way to the server (everything waits, offline).
    Cloud(CloudSettings settings, std::unique_ptr<Http> http);
    ~Cloud() override;

    // ---- a session (frontend::SessionWatch): the game started in `ctx` until it stops ----
    // Sets where the session's draws start and watches it when the chain can vouch
    // for it; a seed the front end chose leaves the session out of the chain.
    void starting(engine::Context& ctx, bool seedChosen) override;
    // The recorder's bridge around `inner` (or `inner` itself when nothing is recorded).
    std::unique_ptr<engine::platform::NativeBridge> wrapBridge(
        std::unique_ptr<engine::platform::NativeBridge> inner) override;
    void touch(const frontend::Touch& touch) override;
    void lifecycle(bool background) override;
    // After each call into the game: a save in it writes the session's piece and sends it.
    void callEnded() override;
    // The game stopped: the recorder goes, the context may go.
    void stopped() override { endSession(); }
    void endSession();
    local::Everyone* everyone() override { return this; }

    // ---- a transfer to this device ----
    // Redeems `code` before the game starts: the server's profile and the chain's
    // place come to this device (the profile goes into the store as the next
    // session starts, the cloud's achievements into the local records). `done(ok,
    // why)` runs in a later poll(), `why` in the player's words.
    void redeem(const std::string& code, std::function<void(bool, const std::string&)> done);
    std::vector<std::pair<std::string, std::string>> takeCloudAchievements() override;

    // ---- the network ----
    void poll() override;
    // Polls until nothing is on its way or `seconds` have passed (a program's end).
    bool settle(double seconds) override;

    // What the player should be told, once each (the chain refused, the device read-only).
    std::optional<std::string> takeNotice() override;

    Journal& journal() { return journal_; }
    const std::optional<std::string>& token() const { return token_; }

    // ---- local::Everyone ----
    const local::EveryoneBoard& board(size_t board, bool week) override;
    // The board as last asked (no request made); null when never asked.
    const local::EveryoneBoard* cachedBoard(size_t board, bool week) const;
    std::string playerName() const override;
    void requestTransfer() override;
    const local::TransferView& transfer() const override { return transfer_; }
    std::string standing() const override;
    uint64_t version() const override { return version_; }

private:
    void registerPlayer(const engine::storage::StoreValues& profile);
    void checkMe();
    void pumpUploads();
    void refused(const ApiError& e);
    void tell(const std::string& text);

    CloudSettings settings_;
    std::unique_ptr<Http> http_;
    Api api_;
    Journal journal_;
    std::optional<std::string> token_;

    engine::Context* ctx_ = nullptr;
    std::unique_ptr<SessionRecorder> recorder_;
    int64_t seq_ = 0;                             // this session's piece, 0: not journaled
    std::optional<journal::ChainRandom> expect_;  // what its draws must start from
    bool registering_ = false;
    bool uploading_ = false;
    bool uploadsPaused_ = false;  // rules of another version: the pieces wait for an update
    int64_t retryAtMs_ = 0;
    int backoffMs_ = 0;

    std::vector<std::pair<std::string, int64_t>> redeemedAchievements_;

    struct Cached {
        local::EveryoneBoard board;
        int64_t askedMs = -1;
        bool asking = false;
    };
    std::map<std::pair<size_t, bool>, Cached> boards_;
    local::TransferView transfer_;
    std::string name_;
    std::string standing_;  // "verified" / "unverified", as the server last said
    std::vector<std::string> notices_;
    uint64_t version_ = 0;
};

}  // namespace online
