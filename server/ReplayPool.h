// Replays run in worker processes of their own: the game keeps its state in the
// process (the profile, the play status, rand()), so each worker replays one piece
// at a time, as many workers as cores are given. A worker is this same program
// started with --replay-worker; it keeps decoded pictures from one replay to the
// next. A worker that crashes, hangs or runs past the budget is killed and
// replaced, and its piece answered as a replay that failed; nothing it did
// reaches the database, which only the server's request threads write.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Replay.h"

namespace server {

// Every worker is busy and the queue is full: 503, try again soon.
struct ReplayBusy : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Replayer {
public:
    virtual ~Replayer() = default;
    // The replay of `piece` (already read and bounded) from `start`.
    virtual ReplayOutcome run(const std::string& pieceText, const ReplayStart& start) = 0;
};

class ReplayPool : public Replayer {
public:
    struct Config {
        int workers = 2;
        size_t queue = 64;       // requests that may wait for a worker
        std::string executable;  // this program (its --replay-worker mode)
        ReplaySettings settings;
    };
    explicit ReplayPool(Config config);
    ~ReplayPool() override;

    ReplayOutcome run(const std::string& pieceText, const ReplayStart& start) override;

private:
    struct Worker {
        pid_t pid = -1;
        int to = -1, from = -1;
    };
    Worker spawn();
    void retire(Worker& w);
    bool exchange(Worker& w, const std::string& request, std::string& reply, std::string& trouble);

    Config config_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Worker> idle_;
    int running_ = 0;  // workers alive, idle or busy
    size_t waiting_ = 0;
};

// The worker's loop (fuwarika-server --replay-worker): requests on stdin, answers
// on stdout, until stdin closes.
int replayWorkerMain(const ReplaySettings& settings);

}  // namespace server
