/*
 * Puts itself in front of the current log sink, counts error lines by tag and passes every line
 * on. One mutex guards the tags, since lines may be logged from several threads while totals are
 * read.
 */
#include "ErrorTally.h"

#include "Printable.h"

namespace headless {

using frontend::printable;

ErrorTally::ErrorTally() {
    previous_ = engine::log::setSink([this](engine::log::Level level, const std::string& tag, const std::string& m) {
        if (level == engine::log::Level::Error) heard(tag, m);
        if (previous_) previous_(level, tag, m);
        else engine::log::toStderr(level, tag, m);
    });
}

// Puts the earlier sink back, so nested tallies must end in reverse order of creation.
ErrorTally::~ErrorTally() { engine::log::setSink(previous_); }

void ErrorTally::heard(const std::string& tag, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Tag& t : tags_) {
        if (t.name == tag) {
            ++t.count;
            return;
        }
    }
    // Only a tag's first message is kept; later ones just raise its count.
    tags_.push_back({tag, 1, message});
}

int ErrorTally::total() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Tag& t : tags_) n += t.count;
    return n;
}

std::string ErrorTally::summary() const {
    // Taken before the lock because total() locks the same non-recursive mutex and would otherwise
    // deadlock.
    const int n = total();
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out = std::to_string(n) + (n == 1 ? " error" : " errors") + " reported:";
    for (size_t i = 0; i < tags_.size(); ++i) {
        const Tag& t = tags_[i];
        out += (i ? "; " : " ") + printable(t.name, 40) + " " + std::to_string(t.count) +
               " (first: " + printable(t.first) + ")";
    }
    return out;
}

}  // namespace headless
