/*
 * Keeps scores and unlocks in memory and mirrors them to a text file with a count and a checksum
 * on its last line. load() reads the main file and its backup at construction: a main file that
 * passes decode() is taken alone, otherwise the readable lines of both are merged. post() and
 * unlock() change the maps first and then write everything through save(), so what a failed save
 * leaves out goes with the next. Unlock ids move from unsaved_ to newlyKept_ when a save has
 * written them. main_ passes what the main file holds from load() on to each save.
 */
#include "Records.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/DurableIo.h"

namespace local {

namespace {

namespace storage = engine::storage;

constexpr const char* kTag = "records";
constexpr const char* kHeader = "fuwarika records 1";
constexpr size_t kMaxFileBytes = 1 << 20;

// Splits at each single space and keeps empty words, so a doubled or trailing space changes the
// word count and the line is refused. An empty line gives one empty word, which is why callers may
// read w[0] unchecked.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= line.size()) {
        size_t space = line.find(' ', at);
        if (space == std::string::npos) space = line.size();
        out.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    return out;
}

// The whole word must be the number: "12x", "+5" and a value beyond 32 bits all fail.
bool parseInt(const std::string& s, int32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

std::string hex8(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// Best first; of two equal scores the older one (dates read in order as text).
bool ahead(const Score& a, const Score& b) { return a.value != b.value ? a.value > b.value : a.date < b.date; }

}  // namespace

// No space or line break can pass, so a name cannot split into two words or lines of the file.
bool Records::isValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

// Tests the shape alone, not the calendar. The fixed width makes text order the order of days,
// which ahead() and the std::min calls on dates rely on.
bool Records::isValidDate(const std::string& d) {
    if (d.size() != 10 || d[4] != '/' || d[7] != '/') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    return true;
}

Records::Records(std::string dir, storage::FileOps* ops)
    : path_(dir.empty() ? kFileName : dir + (dir.back() == '/' ? "" : "/") + kFileName),
      backupPath_(path_ + kBackupSuffix),
      ops_(ops ? ops : &storage::systemFileOps()) {
    load();
}

std::string Records::encode() const {
    std::ostringstream out;
    out << kHeader << '\n';
    size_t count = 0;
    for (const auto& [board, scores] : boards_)
        for (const Score& s : scores) {
            out << "score " << board << ' ' << s.value << ' ' << s.date << '\n';
            ++count;
        }
    for (const auto& [id, date] : unlocked_) {
        out << "unlock " << id << ' ' << date << '\n';
        ++count;
    }
    std::string body = out.str();
    // The checksum covers all before the end line; the count is of both kinds, so two scores and
    // one unlock give "end 3" and eight hex digits.
    return body + "end " + std::to_string(count) + ' ' + hex8(storage::crc32(body)) + '\n';
}

std::optional<Records> Records::decode(const std::string& text, std::string& why) {
    // Found from the back, since a board named "weekend" also puts "end " inside a line; the one
    // that counts must start a line.
    const size_t endAt = text.rfind("end ");
    if (text.empty() || text.back() != '\n' || endAt == std::string::npos || (endAt > 0 && text[endAt - 1] != '\n')) {
        why = "no end line";
        return std::nullopt;
    }
    const std::string body = text.substr(0, endAt);
    const auto trailer = words(text.substr(endAt, text.size() - endAt - 1));
    if (trailer.size() != 3 || trailer[2] != hex8(storage::crc32(body))) {
        why = "checksum does not match";
        return std::nullopt;
    }
    Records r;
    std::istringstream in(body);
    std::string line;
    size_t lineNo = 0, count = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto bad = [&](const std::string& what) {
            why = "line " + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        if (lineNo == 1) {
            if (line != kHeader) return bad("not a records file");
            continue;
        }
        const auto w = words(line);
        if (w[0] == "score" && w.size() == 4) {
            Score s{0, w[3]};
            auto& board = r.boards_[w[1]];
            if (!isValidName(w[1]) || !parseInt(w[2], s.value) || !isValidDate(s.date)) return bad("bad score");
            // Equal neighbours pass: 500, 300, 300 is in order, 300, 500 is not.
            if (board.size() >= kBoardSize || (!board.empty() && board.back().value < s.value))
                return bad("scores out of order");
            board.push_back(s);
        } else if (w[0] == "unlock" && w.size() == 3) {
            if (!isValidName(w[1]) || !isValidDate(w[2]) || !r.unlocked_.emplace(w[1], w[2]).second)
                return bad("bad unlock");
        } else {
            return bad("unknown line");
        }
        ++count;
    }
    if (lineNo == 0) {
        why = "not a records file";
        return std::nullopt;
    }
    if (trailer[1] != std::to_string(count)) {
        why = "entry count does not match";
        return std::nullopt;
    }
    return r;
}

// Every whole line that reads on its own: a cut-off last line is not whole (its
// number may have lost digits), and nothing is taken on the word of the header.
Records Records::salvage(const std::string& text) {
    Records r;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        // The header and the end line match neither form and are passed over; addScore() sorts and
        // trims, so the order of the lines does not matter.
        const auto w = words(text.substr(at, end - at));
        Score s;
        if (w[0] == "score" && w.size() == 4 && isValidName(w[1]) && parseInt(w[2], s.value) && isValidDate(w[3])) {
            s.date = w[3];
            r.addScore(w[1], s);
        } else if (w[0] == "unlock" && w.size() == 3 && isValidName(w[1]) && isValidDate(w[2])) {
            auto [it, added] = r.unlocked_.emplace(w[1], w[2]);
            if (!added) it->second = std::min(it->second, w[2]);
        }
    }
    return r;
}

void Records::addScore(const std::string& name, Score score) {
    auto& scores = boards_[name];
    // Goes in behind its equals. A full board grows to eleven and loses its last, which may be the
    // score just added. std::move only casts here, so upper_bound still reads an intact score in
    // whichever order the arguments are evaluated.
    scores.insert(std::upper_bound(scores.begin(), scores.end(), score, ahead), std::move(score));
    if (scores.size() > kBoardSize) scores.pop_back();
}

// Both files hold what was kept up to their saves and a save only adds, so the
// records are each score as often as either file has it, and each unlock on its
// first day.
void Records::mergeFrom(const Records& other) {
    for (const auto& [name, theirs] : other.boards_) {
        std::vector<Score>& ours = boards_[name];
        std::vector<Score> extra;
        // Each match uses up one entry of this copy, so repeats count: with 500, 300 here and 500,
        // 500 there, one 500 is added, giving 500, 500, 300.
        std::vector<Score> unmatched = ours;
        for (const Score& s : theirs) {
            auto same = std::find(unmatched.begin(), unmatched.end(), s);
            if (same != unmatched.end()) unmatched.erase(same);
            else extra.push_back(s);
        }
        for (Score& s : extra) addScore(name, std::move(s));
    }
    for (const auto& [id, date] : other.unlocked_) {
        auto [it, added] = unlocked_.emplace(id, date);
        if (!added) it->second = std::min(it->second, date);
    }
}

Records::Read Records::readFile(const std::string& file) {
    Read read;
    auto got = storage::readWholeFile(*ops_, file, kMaxFileBytes);
    using Status = storage::ReadResult::Status;
    if (got.status == Status::Missing) return read;
    read.present = true;
    if (got.status == Status::Failed || got.bytes.size() > kMaxFileBytes) {
        // Nothing to take from it, nor bytes to copy: the file itself goes aside.
        const std::string why =
            got.status == Status::Failed ? "cannot be read (" + got.error.describe() + ")" : "is too large";
        storage::IoError error;
        if (auto aside = storage::moveAside(*ops_, file, error)) {
            engine::log::error(kTag, file + " " + why + "; kept as " + *aside);
        } else {
            engine::log::error(kTag, file + " " + why + " and " + error.describe() + ", so it will not be replaced");
            // Only the main file blocks saving; a backup that stays in place does not.
            if (file == path_) blocked_ = true;
        }
        return read;
    }
    read.bytes = std::move(got.bytes);
    std::string why;
    read.whole = decode(read.bytes, why).has_value();
    if (read.whole) return read;
    // It stays where it is until a save replaces it; a copy keeps its bytes.
    storage::IoError error;
    if (auto aside = storage::copyAside(*ops_, file, read.bytes, error))
        engine::log::error(kTag, file + " is damaged (" + why + "); the lines that read are kept, a copy as " + *aside);
    else
        engine::log::error(kTag, file + " is damaged (" + why + "); the lines that read are kept; " + error.describe());
    return read;
}

void Records::load() {
    storage::sweepTemporaries(*ops_, path_);
    storage::sweepTemporaries(*ops_, backupPath_);
    Read main = readFile(path_);
    // Read even when the main file is whole, so a damaged backup is noticed and logged too, though
    // nothing is taken from it then.
    Read backup = readFile(backupPath_);
    std::string why;
    if (main.whole) {
        // A whole file is one whose same bytes decode() has already accepted, so the result is
        // never empty.
        Records r = *decode(main.bytes, why);
        boards_ = std::move(r.boards_);
        unlocked_ = std::move(r.unlocked_);
        main_ = {true, std::move(main.bytes)};
        return;
    }
    // The main file did not check out (or is not there): what of it reads, with the
    // backup's, which it never replaces (main_ is not good).
    const Records fromMain = salvage(main.bytes);
    mergeFrom(fromMain);
    if (backup.present) mergeFrom(backup.whole ? *decode(backup.bytes, why) : salvage(backup.bytes));
    // First start: neither file is there, which is no trouble to report.
    if (!main.present && !backup.present) return;
    // Restored is said only when the main file gave nothing and the backup was whole; one line
    // read from the main file makes it SomeUnread.
    if (fromMain.boards_.empty() && fromMain.unlocked_.empty() && backup.whole)
        report(Trouble::RestoredFromBackup,
               path_ + (main.present ? " did not read" : " is missing") + "; read the backup");
    else if (boards_.empty() && unlocked_.empty())
        report(Trouble::Unreadable, "no records could be read from " + path_ + " nor its backup");
    else report(Trouble::SomeUnread, path_ + ": the lines that did not read are left out");
}

void Records::report(Trouble trouble, const std::string& text) {
    trouble_ = trouble;
    problem_ = text;
    engine::log::error(kTag, text);
}

bool Records::save() {
    // Writing now would replace the file that could neither be read nor moved; posts and unlocks
    // stay in memory.
    if (blocked_) {
        report(Trouble::NotSaved, "records not saved: " + path_ + " could not be read nor moved aside");
        return false;
    }
    storage::SavePlan plan{
        path_, backupPath_, storage::temporaryFor(path_), storage::temporaryFor(backupPath_), encode(), {}, "records"};
    storage::SaveOutcome outcome = storage::saveDurably(*ops_, plan, main_);
    for (const auto& note : outcome.notes) engine::log::write(note.level, kTag, note.text);
    // In place but perhaps not synced is still written: what a later save would not redo.
    const bool written = outcome.ok || main_.bytes == plan.bytes;
    if (!written) {
        trouble_ = Trouble::NotSaved;
        problem_ = outcome.notes.empty() ? "records not saved" : outcome.notes.back().text;
        return false;
    }
    // A working save ends only NotSaved; what load() reported stays.
    if (trouble_ == Trouble::NotSaved) trouble_ = Trouble::None, problem_.clear();
    // encode() wrote every unlock in memory, so all the waiting ids are in the file now, not just
    // the latest.
    newlyKept_.insert(newlyKept_.end(), unsaved_.begin(), unsaved_.end());
    unsaved_.clear();
    return true;
}

bool Records::post(const std::string& name, int32_t value, const std::string& date) {
    if (!isValidName(name) || !isValidDate(date)) return false;
    const std::vector<Score>& scores = board(name);
    // On a full board whose lowest is 100, another 100 is refused and 101 goes in.
    if (scores.size() >= kBoardSize && scores.back().value >= value) return false;
    addScore(name, Score{value, date});
    // The result is not used: the board has changed either way, and a failed save leaves the score
    // for the next.
    save();
    return true;
}

bool Records::unlock(const std::string& id, const std::string& date) {
    if (!isValidName(id) || !isValidDate(date)) return false;
    // An id whose earlier save failed is tried again under its first date, since emplace leaves
    // the present entry alone.
    if (unlocked_.emplace(id, date).second) unsaved_.insert(id);
    else if (!unsaved_.count(id)) return false;  // kept long ago
    return save() && std::find(newlyKept_.begin(), newlyKept_.end(), id) != newlyKept_.end();
}

std::vector<std::string> Records::takeNewlyKept() { return std::exchange(newlyKept_, {}); }

const std::vector<Score>& Records::board(const std::string& name) const {
    // Shared by all unknown names, so the reference stays valid and asking adds no board.
    static const std::vector<Score> none;
    auto it = boards_.find(name);
    return it == boards_.end() ? none : it->second;
}

std::optional<std::string> Records::unlockedOn(const std::string& id) const {
    auto it = unlocked_.find(id);
    if (it == unlocked_.end()) return std::nullopt;
    return it->second;
}

}  // namespace local
