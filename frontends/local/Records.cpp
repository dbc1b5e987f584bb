#include "Records.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/DurableIo.h"

namespace local {

namespace {

constexpr const char* kTag = "records";
constexpr const char* kHeader = "fuwarika records 1";
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxAsideNames = 10000;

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

bool parseInt(const std::string& s, int32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

std::string hex8(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

}  // namespace

bool Records::isValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

bool Records::isValidDate(const std::string& d) {
    if (d.size() != 10 || d[4] != '/' || d[7] != '/') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    return true;
}

Records::Records(std::string dir, engine::storage::FileOps* ops)
    : path_(dir.empty() ? kFileName : dir + (dir.back() == '/' ? "" : "/") + kFileName),
      ops_(ops ? ops : &engine::storage::systemFileOps()) {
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
    return body + "end " + std::to_string(count) + ' ' + hex8(engine::storage::crc32(body)) + '\n';
}

std::optional<Records> Records::decode(const std::string& text, std::string& why) {
    const size_t endAt = text.rfind("end ");
    if (text.empty() || text.back() != '\n' || endAt == std::string::npos || (endAt > 0 && text[endAt - 1] != '\n')) {
        why = "no end line";
        return std::nullopt;
    }
    const std::string body = text.substr(0, endAt);
    const auto trailer = words(text.substr(endAt, text.size() - endAt - 1));
    if (trailer.size() != 3 || trailer[2] != hex8(engine::storage::crc32(body))) {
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

void Records::load() {
    auto read = engine::storage::readWholeFile(*ops_, path_, kMaxFileBytes);
    using Status = engine::storage::ReadResult::Status;
    if (read.status == Status::Missing) return;
    if (read.status == Status::Failed) return keepAside("cannot be read (" + read.error.describe() + ")");
    if (read.bytes.size() > kMaxFileBytes) return keepAside("is too large");
    std::string why;
    auto decoded = decode(read.bytes, why);
    if (!decoded) return keepAside("is damaged (" + why + ")");
    boards_ = std::move(decoded->boards_);
    unlocked_ = std::move(decoded->unlocked_);
}

void Records::keepAside(const std::string& why) {
    for (int n = 0; n < kMaxAsideNames; ++n) {
        const std::string aside = path_ + ".corrupt-" + std::to_string(n);
        if (ops_->exists(aside)) continue;
        if (ops_->rename(path_, aside) == 0) {
            problem_ = path_ + " " + why + "; kept as " + aside;
            engine::log::error(kTag, problem_);
            return;
        }
        break;
    }
    blocked_ = true;
    problem_ = path_ + " " + why + " and cannot be moved aside, so it will not be replaced";
    engine::log::error(kTag, problem_);
}

bool Records::save() {
    if (blocked_) return false;
    const std::string temp = path_ + ".tmp";
    ops_->unlink(temp);  // what a crash in the middle of a save left
    std::optional<engine::storage::IoError> failed = engine::storage::writeAndSync(*ops_, temp, encode());
    if (!failed && ops_->rename(temp, path_) != 0) failed = engine::storage::IoError{"rename", temp, errno, {}};
    if (failed) {
        ops_->unlink(temp);
        problem_ = "records not saved: " + failed->describe();
        engine::log::error(kTag, problem_);
        return false;
    }
    if (auto e = engine::storage::syncDirectory(*ops_, engine::storage::directoryOf(path_)))
        engine::log::error(kTag, "records saved but not synced: " + e->describe());
    return true;
}

bool Records::post(const std::string& name, int32_t value, const std::string& date) {
    if (!isValidName(name) || !isValidDate(date)) return false;
    auto& scores = boards_[name];
    auto at =
        std::upper_bound(scores.begin(), scores.end(), value, [](int32_t v, const Score& s) { return v > s.value; });
    if (at - scores.begin() >= static_cast<long>(kBoardSize)) return false;
    scores.insert(at, Score{value, date});
    if (scores.size() > kBoardSize) scores.pop_back();
    save();
    return true;
}

bool Records::unlock(const std::string& id, const std::string& date) {
    if (!isValidName(id) || !isValidDate(date) || !unlocked_.emplace(id, date).second) return false;
    save();
    return true;
}

const std::vector<Score>& Records::board(const std::string& name) const {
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
