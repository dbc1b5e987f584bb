// The local leaderboards and achievements of one player: every board's ten best
// scores with the day each was made, and the day each achievement was first
// unlocked. Kept in its own file beside the profile, saved the way the profile is
// (whole new file, synced, renamed over the old one), so a crash never leaves half
// a file; a file that does not check out is kept aside and reported, never lost.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
    static constexpr size_t kBoardSize = 10;

    // The file is <dir>/records.txt, read at once; a damaged one is renamed to
    // records.txt.corrupt-<n> and the records start empty (see problem()).
    explicit Records(std::string dir, engine::storage::FileOps* ops = nullptr);

    // Keeps `value` when it is among the board's ten best (an equal score keeps
    // the older one ahead); true when the board changed. Saves at once.
    bool post(const std::string& board, int32_t value, const std::string& date);
    // Records the first unlock; true only the first time. Saves at once.
    bool unlock(const std::string& id, const std::string& date);

    // Best first.
    const std::vector<Score>& board(const std::string& board) const;
    std::optional<std::string> unlockedOn(const std::string& id) const;

    // What went wrong with the file at start or at the last save, for the player
    // (empty when all is well).
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

    // Names the records may hold: 1 to 64 of A-Z a-z 0-9 . _ -
    static bool isValidName(const std::string& name);
    static bool isValidDate(const std::string& date);

    // The file's text and its reading, strict: any line out of place makes the
    // whole file damaged (empty optional, and why).
    std::string encode() const;
    static std::optional<Records> decode(const std::string& text, std::string& why);

private:
    Records() = default;
    void load();
    bool save();
    void keepAside(const std::string& why);

    std::string path_;
    engine::storage::FileOps* ops_ = nullptr;
    std::map<std::string, std::vector<Score>> boards_;
    std::map<std::string, std::string> unlocked_;
    std::string problem_;
    bool blocked_ = false;  // a damaged file could not be moved aside: never overwrite it
};

}  // namespace local
