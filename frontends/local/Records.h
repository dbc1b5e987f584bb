// The local leaderboards and achievements of one player: every board's ten best
// scores with the day each was made, and the day each achievement was first
// unlocked. Kept in its own file beside the profile and saved the way the profile
// is (a whole new file, synced, renamed over the old one, the old one kept as the
// backup), so a crash never leaves half a file. A file that does not check out
// costs only the lines that do not read: the others are kept, with the backup's,
// and its bytes are kept aside.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/DurableSave.h"
#include "engine/storage/FileOps.h"

namespace local {

struct Score {
    int32_t value = 0;
    std::string date;  // "YYYY/MM/DD", the player's local day
    bool operator==(const Score&) const = default;
};

class Records {
public:
    static constexpr const char* kFileName = "records.txt";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr size_t kBoardSize = 10;

    // What the player should hear of the file, the latest first.
    enum class Trouble {
        None,
        NotSaved,            // the last save failed; the records stay in memory for the next
        RestoredFromBackup,  // the file was missing or unreadable; the backup was read
        SomeUnread,          // lines that did not read were left out (the rest, and the backup's, kept)
        Unreadable,          // nothing could be read: the records start empty
    };

    // The file is <dir>/records.txt, read at once (see Trouble).
    explicit Records(std::string dir, engine::storage::FileOps* ops = nullptr);

    // Keeps `value` when it is among the board's ten best (an equal score keeps
    // the older one ahead); true when the board changed. Saves at once.
    bool post(const std::string& board, int32_t value, const std::string& date);
    // Records the first unlock and saves; true when the file holding it was written
    // now for the first time, so the unlock may be announced. An unlock whose save
    // failed stays in memory and goes with the next save that works (takeNewlyKept).
    bool unlock(const std::string& id, const std::string& date);
    // Unlocks that reached the file with a save since the last call, not yet told.
    std::vector<std::string> takeNewlyKept();

    // Best first.
    const std::vector<Score>& board(const std::string& board) const;
    std::optional<std::string> unlockedOn(const std::string& id) const;

    Trouble trouble() const { return trouble_; }
    // What went wrong with the file at start or at the last save, for the log
    // (empty when all is well).
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

    // Names the records may hold: 1 to 64 of A-Z a-z 0-9 . _ -
    static bool isValidName(const std::string& name);
    static bool isValidDate(const std::string& date);

    // The file's text, and its reading: strict (any line out of place, a checksum
    // that does not match: nullopt, and why), or line by line, keeping every
    // whole line that reads on its own.
    std::string encode() const;
    static std::optional<Records> decode(const std::string& text, std::string& why);
    static Records salvage(const std::string& text);

private:
    Records() = default;
    void load();
    // One file read: its records when it checks out (or the lines that read), and
    // whether it did; what cannot be read at all is moved aside.
    struct Read {
        bool present = false, whole = false;
        std::string bytes;
    };
    Read readFile(const std::string& file);
    void mergeFrom(const Records& other);
    void addScore(const std::string& board, Score score);
    bool save();
    void report(Trouble trouble, const std::string& text);

    std::string path_, backupPath_;
    engine::storage::FileOps* ops_ = nullptr;
    std::map<std::string, std::vector<Score>> boards_;
    std::map<std::string, std::string> unlocked_;
    std::set<std::string> unsaved_;  // unlocks not in the file yet
    std::vector<std::string> newlyKept_;
    engine::storage::MainFile main_;  // what the file holds, for the backup
    Trouble trouble_ = Trouble::None;
    std::string problem_;
    bool blocked_ = false;  // an unreadable file could not be moved aside: never overwrite it
};

}  // namespace local
