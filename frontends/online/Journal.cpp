/*
 * Keeps a player's chain of session pieces on disk until the server has them, and reads it back
 * when the journal is built. Loading fills pieces_, base_ and the taken marks, and later calls
 * work from those in memory and write out the files they change. record() adds or grows a piece,
 * nextUpload() offers the lowest one still owed, taken() moves the mark, and dropTaken() discards
 * what is settled and moves the base. begin() has to come before record() on an empty journal,
 * because pieces are ignored while there is no player.
 */
#include "Journal.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Worker.h"
#include "engine/platform/Log.h"
#include "engine/storage/DurableSave.h"

namespace online {

namespace {

using Json = nlohmann::json;
constexpr const char* kTag = "journal";
constexpr const char* kChainFile = "chain.json";
constexpr int kFormat = 1;
constexpr size_t kMaxChainBytes = 64 << 10;
constexpr size_t kMaxPieceBytes = 64 << 20;  // far above what the server takes

// One file made whole: a new file beside it, synced, renamed over it, the folder synced.
std::string writeWhole(engine::storage::FileOps& ops, const std::string& path, const std::string& bytes) {
    const auto failed = engine::storage::replaceDurably(ops, path, path + ".tmp", bytes);
    // An empty string means success, here and in removeFile(); the callbacks in write() and
    // remove() test for exactly that.
    return failed ? failed->describe() : std::string();
}

std::string removeFile(engine::storage::FileOps& ops, const std::string& path) {
    // A file that is already gone counts as removed, so repeating a removal does no harm.
    if (ops.unlink(path) != 0 && errno != ENOENT) return engine::storage::IoError{"unlink", path, errno, {}}.describe();
    // The folder is synced because the unlink itself is a change to the folder, which a power cut
    // could otherwise undo.
    if (auto e = engine::storage::syncDirectory(ops, engine::storage::directoryOf(path))) return e->describe();
    return {};
}

std::optional<int64_t> pieceSeq(const std::string& name) {
    // The prefix and suffix take 6 + 5 = 11 bytes, so a name needs more than 11 to hold a digit:
    // "piece-12.json" has 13 and leaves "12".
    if (!name.starts_with("piece-") || !name.ends_with(".json") || name.size() <= 11) return std::nullopt;
    const std::string digits = name.substr(6, name.size() - 11);
    int64_t seq = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seq);
    // The whole middle must be a number of 1 or more without leading zeros. "piece-007.json" is
    // turned away because piecePath(7) would name a different file.
    if (ec != std::errc() || end != digits.data() + digits.size() || seq < 1 || digits[0] == '0') return std::nullopt;
    return seq;
}

// The piece must have at least one save, since back() on an empty list is undefined; record()
// checks this before it calls.
ChainPoint after(const journal::Piece& piece) {
    const journal::SaveFigures& last = piece.saves.back();
    return {piece.seq, last.values, journal::ChainRandom{std::nullopt, last.random}};
}

}  // namespace

Journal::Journal(std::string dataDir, engine::storage::FileOps* ops)
    : dir_(std::move(dataDir) + "/" + kDirName), ops_(ops ? ops : &engine::storage::systemFileOps()) {
    std::error_code ec;
    // The error_code form keeps a folder that cannot be made from throwing out of the constructor.
    std::filesystem::create_directories(dir_, ec);
    load();
}

Journal::~Journal() { setWorker(nullptr); }

void Journal::setWorker(engine::Worker* worker) {
    // Writes are queued under dir_, so waiting on that key lets the old worker finish before
    // another one, or none, takes over. Their callbacks hold a pointer to this journal, which is
    // why the destructor comes through here too.
    if (worker_ && worker_ != worker) worker_->awaitFile(dir_);
    worker_ = worker;
}

std::string Journal::piecePath(int64_t seq) const { return dir_ + "/piece-" + std::to_string(seq) + ".json"; }

// Sets problem_ whether or not the move works, replacing what it held, so after several bad files
// it tells of the last one.
void Journal::keepAside(const std::string& path, const std::string& why) {
    engine::storage::IoError error;
    if (auto aside = engine::storage::moveAside(*ops_, path, error))
        problem_ = path + " " + why + "; kept as " + *aside;
    else problem_ = path + " " + why + " and cannot be moved aside (" + error.describe() + ")";
    engine::log::error(kTag, problem_);
}

void Journal::load() {
    const std::string chainPath = dir_ + "/" + kChainFile;
    auto read = engine::storage::readWholeFile(*ops_, chainPath, kMaxChainBytes);
    if (read.status == engine::storage::ReadResult::Status::Failed) {
        problem_ = read.error.describe();
        engine::log::error(kTag, problem_);
    } else if (read.status == engine::storage::ReadResult::Status::Ok) {
        std::string why;
        // With exceptions off, bad JSON gives a discarded value, which has to be tested before
        // anything is read from it.
        Json j = Json::parse(read.bytes, nullptr, false);
        try {
            if (j.is_discarded() || !j.is_object() || j.value("format", 0) != kFormat)
                throw std::string("not a chain file");
            Player p{j.at("player").get<std::string>(), j.at("name").get<std::string>(),
                     j.at("standing").get<std::string>()};
            const Json& base = j.at("base");
            ChainPoint b;
            b.seq = base.at("seq").get<int64_t>();
            auto profile = journal::profileFromJson(base.at("profile"));
            auto random = journal::chainRandomFromJson(base.at("random"));
            // Sequence 0 is allowed, as the base of a chain with no pieces yet.
            if (!profile || !random || b.seq < 0) throw std::string("base: not a point of a chain");
            b.profile = *profile;
            b.random = *random;
            takenSeq_ = j.at("taken").at("seq").get<int64_t>();
            takenSaves_ = j.at("taken").at("saves").get<int64_t>();
            const std::string stop = j.at("stop").get<std::string>();
            // These words must match the ones chainText() writes; an unknown one makes the whole
            // file count as damaged.
            if (stop != "" && stop != "refused" && stop != "read-only") throw std::string("stop: not a reason");
            stop_ = stop == "refused" ? Stop::Refused : stop == "read-only" ? Stop::ReadOnly : Stop::None;
            stopReason_ = j.at("why").get<std::string>();
            stopTold_ = j.at("told").get<bool>();
            // These two may be absent and then read as false, while a field fetched with at()
            // throws when missing.
            carried_ = j.value("carried", false);
            outside_ = j.value("outside", false);
            // Assigned last, so a throw from a field above leaves player_ empty and the journal
            // without a player.
            player_ = p;
            base_ = b;
        } catch (const std::string& w) {
            keepAside(chainPath, "is damaged (" + w + ")");
        } catch (const Json::exception& e) {
            keepAside(chainPath, std::string("is damaged (") + e.what() + ")");
        }
    }

    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (auto seq = pieceSeq(name)) loadPiece(it->path().string(), *seq);
        else if (name.ends_with(".tmp")) ops_->unlink(it->path().string());  // a write a crash cut off
    }
    if (!player_) {
        // Pieces of no chain known here are no one's to upload: kept aside, never lost.
        const std::string problem = problem_;
        for (const auto& [seq, kept] : pieces_) keepAside(piecePath(seq), "belongs to no chain known here");
        // Each keepAside() above overwrote problem_, so the earlier message, which tells why there
        // is no player, is put back.
        if (!problem.empty()) problem_ = problem;
        pieces_.clear();
        return;
    }
    // Finishes a cleanup that an earlier run may not have completed: the chain file can already
    // say a piece was taken while its file is still here.
    dropTaken();
}

void Journal::loadPiece(const std::string& path, int64_t seq) {
    auto read = engine::storage::readWholeFile(*ops_, path, kMaxPieceBytes);
    if (read.status != engine::storage::ReadResult::Status::Ok) {
        keepAside(path, read.status == engine::storage::ReadResult::Status::Failed ? "cannot be read" : "is missing");
        return;
    }
    // Our own files: the server's bounds are the server's to apply.
    const journal::PieceLimits unbounded{LONG_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};
    journal::PieceError error;
    auto piece = journal::parsePiece(read.bytes, unbounded, error);
    // The number inside must agree with the one in the file name, since pieces_ is keyed by the
    // name's and the later rewrites and removals go by that key.
    if (!piece || piece->seq != seq) {
        keepAside(path, "is damaged (" + (piece ? std::string("another piece's number") : error.reason) + ")");
        return;
    }
    pieces_[seq] = Kept{std::move(read.bytes), piece->saves.size(), after(*piece)};
}

// load() reads these same keys back, so a field added here needs its counterpart there, with a
// default if older files are to stay readable.
std::string Journal::chainText() const {
    Json j;
    j["format"] = kFormat;
    j["player"] = player_ ? player_->id : "";
    j["name"] = player_ ? player_->name : "";
    j["standing"] = player_ ? player_->standing : "";
    j["base"] = {{"seq", base_.seq},
                 {"profile", journal::profileJson(base_.profile)},
                 {"random", journal::chainRandomJson(base_.random)}};
    j["taken"] = {{"seq", takenSeq_}, {"saves", takenSaves_}};
    j["stop"] = stop_ == Stop::Refused ? "refused" : stop_ == Stop::ReadOnly ? "read-only" : "";
    j["why"] = stopReason_;
    j["told"] = stopTold_;
    j["carried"] = carried_;
    j["outside"] = outside_;
    return j.dump() + "\n";
}

void Journal::write(const std::string& path, std::string bytes) {
    // Counted when the write is asked for, so one still queued, or one that fails later, has moved
    // the counter already.
    ++writes_;
    auto done = [this, path](const std::string& failure) {
        if (failure.empty()) return;
        problem_ = failure;
        engine::log::error(kTag, "journal not saved: " + failure);
    };
    if (!worker_) return done(writeWhole(*ops_, path, bytes));
    // The job gets its own copies of the path and bytes, so it touches no member of the journal
    // while the worker runs it.
    worker_->writeFiles<std::string>(
        dir_, [ops = ops_, path, bytes = std::move(bytes)] { return writeWhole(*ops, path, bytes); },
        [done](std::string& failure) { done(failure); }, engine::Worker::Settle::WhenDone);
}

// Works like write(), except that a failure is only logged and leaves problem_ as it was.
void Journal::remove(const std::string& path) {
    ++writes_;
    auto done = [](const std::string& failure) {
        if (failure.empty()) return;
        engine::log::error(kTag, failure);
    };
    if (!worker_) return done(removeFile(*ops_, path));
    worker_->writeFiles<std::string>(
        dir_, [ops = ops_, path] { return removeFile(*ops, path); }, [done](std::string& failure) { done(failure); },
        engine::Worker::Settle::WhenDone);
}

void Journal::writeChain() { write(dir_ + "/" + kChainFile, chainText()); }

void Journal::begin(Player player, ChainPoint base, bool carried) {
    for (const auto& [seq, kept] : pieces_) remove(piecePath(seq));
    pieces_.clear();
    player_ = std::move(player);
    base_ = std::move(base);
    // With the mark at the base and 0 saves taken, the first piece recorded after the base is owed
    // at once.
    takenSeq_ = base_.seq;
    takenSaves_ = 0;
    live_ = 0;
    stop_ = Stop::None;
    stopReason_.clear();
    stopTold_ = false;
    carried_ = carried;
    outside_ = false;
    writeChain();
}

void Journal::forget() {
    for (const auto& [seq, kept] : pieces_) remove(piecePath(seq));
    pieces_.clear();
    player_.reset();
    base_ = {};
    takenSeq_ = takenSaves_ = 0;
    live_ = 0;
    stop_ = Stop::None;
    carried_ = false;
    remove(dir_ + "/" + kChainFile);
}

// pieces_ is ordered by sequence, so its last entry is the newest piece, and its next field
// already holds the state after that piece's last save.
std::optional<ChainPoint> Journal::head() const {
    if (!player_) return std::nullopt;
    if (pastBase()) return pieces_.rbegin()->second.next;
    return base_;
}

void Journal::record(const journal::Piece& piece) {
    // A piece at or below the base belongs to a stretch of the chain already settled, and
    // accepting it would let the head fall behind.
    if (!player_ || stop_ != Stop::None || piece.saves.empty() || piece.seq <= base_.seq) return;
    std::string text = journal::pieceText(piece);
    // A session records the same sequence after each save, so this replaces the shorter text. If 2
    // saves were taken and the piece now has 3, it becomes owed again.
    pieces_[piece.seq] = Kept{text, piece.saves.size(), after(piece)};
    live_ = piece.seq;
    write(piecePath(piece.seq), std::move(text));
}

std::optional<Journal::Pending> Journal::nextUpload() const {
    if (!player_ || stop_ != Stop::None) return std::nullopt;
    for (const auto& [seq, kept] : pieces_) {
        // With the mark at piece 7 and 2 saves, piece 6 is skipped, and piece 7 is skipped at 2
        // saves but offered whole at 3.
        if (seq < takenSeq_ || (seq == takenSeq_ && int64_t(kept.saves) <= takenSaves_)) continue;
        // The text pointer leads into pieces_, so it must not be kept across a call that records
        // or drops pieces.
        return Pending{seq, kept.saves, &kept.text};
    }
    return std::nullopt;
}

// Uses the same test as nextUpload() but goes on counting when the chain has stopped.
size_t Journal::waiting() const {
    size_t n = 0;
    for (const auto& [seq, kept] : pieces_)
        if (seq > takenSeq_ || (seq == takenSeq_ && int64_t(kept.saves) > takenSaves_)) ++n;
    return n;
}

void Journal::taken(int64_t seq, int64_t taken) {
    // The mark moves only forward: after (7, 3), a late answer of (7, 2) or (6, 9) changes
    // nothing.
    if (seq < takenSeq_ || (seq == takenSeq_ && taken <= takenSaves_)) return;
    takenSeq_ = seq;
    takenSaves_ = taken;
    writeChain();
    dropTaken();
}

// Pieces the server took whole go, but for the newest, which holds the head, and
// the live session's, which may grow. The base moves up to the last one gone first.
void Journal::dropTaken() {
    std::optional<ChainPoint> newBase;
    std::vector<int64_t> gone;
    for (const auto& [seq, kept] : pieces_) {
        const bool whole = seq < takenSeq_ || (seq == takenSeq_ && int64_t(kept.saves) <= takenSaves_);
        // Stopping at the first piece that must stay keeps the base directly behind the remaining
        // ones. With pieces 3, 4 and 5 all taken, 3 and 4 go, the base becomes the end of 4, and 5
        // stays.
        if (!whole || seq == live_ || seq == pieces_.rbegin()->first) break;
        newBase = kept.next;
        gone.push_back(seq);
    }
    if (!newBase) return;
    base_ = *newBase;
    // Written before the removals, so a crash in between leaves surplus files that the next load()
    // drops again.
    writeChain();
    for (int64_t seq : gone) {
        pieces_.erase(seq);
        remove(piecePath(seq));
    }
}

void Journal::stop(Stop why, const std::string& reason) {
    // Repeating the same stop keeps stopTold_ as it is, so the player is not told twice; another
    // kind or reason clears it.
    if (stop_ == why && stopReason_ == reason) return;
    stop_ = why;
    stopReason_ = reason;
    stopTold_ = false;
    writeChain();
}

void Journal::setOutside(bool outside) {
    if (outside_ == outside) return;
    outside_ = outside;
    writeChain();
}

void Journal::setStopTold() {
    if (stopTold_) return;
    stopTold_ = true;
    writeChain();
}

}  // namespace online
