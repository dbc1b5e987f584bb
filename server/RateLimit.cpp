#include "RateLimit.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimit::RateLimit(double perSecond, double burst, size_t maxKeys)
    : perSecond_(perSecond), burst_(burst), maxKeys_(maxKeys) {}

int RateLimit::take(const std::string& key, double now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() >= maxKeys_ && !buckets_.count(key)) {
        // Full buckets are as good as none: forget them first.
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            const double tokens = std::min(burst_, it->second.tokens + (now - it->second.at) * perSecond_);
            it = tokens >= burst_ ? buckets_.erase(it) : std::next(it);
        }
        // Still full: many keys at once is itself too much.
        if (buckets_.size() >= maxKeys_) return 1;
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, now - b.at) * perSecond_);
    b.at = now;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    return std::max(1, int(std::ceil((1 - b.tokens) / perSecond_)));
}

}  // namespace server
