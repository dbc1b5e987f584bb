// Which parts of the game reported errors during a run, so the runner's last word
// names them ("store", "render", ...) instead of guessing. While it lives it sees
// every log line; the sink it replaced still gets each one.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace headless {

class ErrorTally {
public:
    ErrorTally();
    ~ErrorTally();
    ErrorTally(const ErrorTally&) = delete;
    ErrorTally& operator=(const ErrorTally&) = delete;

    int total() const;
    // "3 errors reported: store 2 (first: ...); render 1 (first: ...)", tags in the
    // order they first reported.
    std::string summary() const;

private:
    struct Tag {
        std::string name;
        int count = 0;
        std::string first;
    };
    void heard(const std::string& tag, const std::string& message);

    mutable std::mutex mutex_;
    std::vector<Tag> tags_;
    engine::log::Sink previous_;
};

}  // namespace headless
