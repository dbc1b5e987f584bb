// Token buckets by key (a player's id, an address): each key may make `burst`
// requests at once and `perSecond` more every second. In memory, per process:
// behind a load balancer the proxy or a shared limiter takes this over.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimit {
public:
    RateLimit(double perSecond, double burst, size_t maxKeys = 200'000);
    // 0 when the request may go ahead (and a token is taken), else the whole
    // seconds to wait before one may (for Retry-After).
    int take(const std::string& key, double now);

private:
    struct Bucket {
        double tokens;
        double at;
    };
    double perSecond_, burst_;
    size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
