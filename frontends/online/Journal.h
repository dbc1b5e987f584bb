// The journal of one profile on this device: where its chain stands and the pieces
// waiting for the server, kept in <data>/journal/ beside the profile and written the
// way the profile is (a whole new file, synced, renamed over the old one, the folder
// synced), so a crash or a kill at any moment leaves every file whole: the one
// before or the one after.
//
//   journal/chain.json           the player, the chain's base, what the server took,
//                                whether the chain stopped and why
//   journal/piece-<seq>.json     a session's piece, as uploaded; rewritten at each of
//                                its saves; removed once the server took it whole
//
// The chain's head (where the next session starts) is the newest piece's last
// save, or the base when no piece is newer: a registration (seq 0, the server's
// seed, the profile registered) or a transfer (the server's seq, profile and state).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "JournalPiece.h"
#include "engine/storage/FileOps.h"

namespace engine {
class Worker;
}

namespace online {

// Where the piece after `seq` starts.
struct ChainPoint {
    int64_t seq = 0;
    engine::storage::StoreValues profile;
    journal::ChainRandom random;
    bool operator==(const ChainPoint&) const = default;
};

struct Player {
    std::string id, name;
    std::string standing;  // "verified", or "unverified" for a profile older than its journal
    bool operator==(const Player&) const = default;
};

// Why the chain went no further on this device.
enum class Stop {
    None,
    Refused,   // the server refused a piece (a mismatch, a start or an order it did not expect)
    ReadOnly,  // the profile was carried to another device
};

class Journal {
public:
    static constexpr const char* kDirName = "journal";

    // Reads <dataDir>/journal/ (made when missing). Damaged files are kept aside as
    // <name>.corrupt-<n> and reported in problem(); a damaged chain.json leaves the
    // journal unregistered.
    explicit Journal(std::string dataDir, engine::storage::FileOps* ops = nullptr);
    // Waits for its writes on the worker (which must still be there).
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Writes go through the worker when one is given (the frame never waits for the
    // disk; a failure is reported as the write settles), else happen at once. Null
    // waits for those on their way.
    void setWorker(engine::Worker* worker);

    const std::optional<Player>& player() const { return player_; }
    // A new chain: `player` from `base` on (a registration, or a transfer to this
    // device, `carried`). The pieces kept before are removed; the chain runs again.
    void begin(Player player, ChainPoint base, bool carried = false);
    // The base came from another device (its profile is the server's, not yet this device's).
    bool carried() const { return carried_; }
    // A session runs (or ran) outside the chain on this device (a seed the front end
    // chose): if it saved, the profile is no longer the chain's, and the next start says so.
    void setOutside(bool outside);
    bool outside() const { return outside_; }
    // No player any more (the server forgot it): everything is removed.
    void forget();

    // Where the next session starts; nullopt without a player.
    std::optional<ChainPoint> head() const;
    // Whether a piece was ever recorded since the base (false: the head is the base).
    bool pastBase() const { return !pieces_.empty() && pieces_.rbegin()->first > base_.seq; }

    // A session's piece as it grows, after each of its saves (its seq is head().seq + 1
    // when the session started). Not kept once the chain has stopped.
    void record(const journal::Piece& piece);
    // The session that recorded its piece is over: once taken whole it may go.
    void sessionEnded() { live_ = 0; }

    // The next piece the server has not taken whole, lowest seq first; null when none.
    struct Pending {
        int64_t seq = 0;
        size_t saves = 0;
        const std::string* text = nullptr;  // the upload's body
    };
    std::optional<Pending> nextUpload() const;
    // The server has taken `taken` saves of piece `seq` (accepted, or a duplicate).
    void taken(int64_t seq, int64_t taken);
    size_t waiting() const;  // pieces not taken whole

    void stop(Stop why, const std::string& reason);
    Stop stopped() const { return stop_; }
    const std::string& stopReason() const { return stopReason_; }
    // Whether the player has been told why the chain stopped; told once.
    bool stopTold() const { return stopTold_; }
    void setStopTold();

    // What went wrong with the files (empty when all is well), for the player and the log.
    const std::string& problem() const { return problem_; }
    const std::string& dir() const { return dir_; }
    // Moves on with every file written or removed (the browser copies the folder after).
    uint64_t writes() const { return writes_; }

private:
    struct Kept {
        std::string text;
        size_t saves = 0;
        ChainPoint next;  // where the piece after it starts
    };
    void load();
    void loadPiece(const std::string& path, int64_t seq);
    std::string chainText() const;
    void writeChain();
    void write(const std::string& path, std::string bytes);
    void remove(const std::string& path);
    void dropTaken();
    void keepAside(const std::string& path, const std::string& why);
    std::string piecePath(int64_t seq) const;

    std::string dir_;
    engine::storage::FileOps* ops_;
    engine::Worker* worker_ = nullptr;
    std::optional<Player> player_;
    ChainPoint base_;
    std::map<int64_t, Kept> pieces_;
    int64_t takenSeq_ = 0, takenSaves_ = 0;
    int64_t live_ = 0;  // this run's session's piece
    Stop stop_ = Stop::None;
    std::string stopReason_;
    bool stopTold_ = false;
    bool carried_ = false;
    bool outside_ = false;
    uint64_t writes_ = 0;
    std::string problem_;
};

}  // namespace online
