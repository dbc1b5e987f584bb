/*
 * Keeps a pool of forked worker processes and lends one to each replay. A call to run takes an
 * idle worker or reserves a slot and spawns one, sends the request through exchange, then puts the
 * worker back or retires it. Both directions carry length-prefixed JSON frames over pipes, and
 * replayWorkerMain is the loop at the other end. The mutex guards idle_, running_ and waiting_ but
 * is not held during the exchange, because a worker taken out of idle_ belongs to that call alone.
 */
#include "ReplayPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/render/TextureCache.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads exactly `size` bytes by the deadline (none: wait as long as it takes).
bool readAll(int fd, char* data, size_t size, const Clock::time_point* deadline) {
    while (size > 0) {
        if (deadline) {
            // The time left is cut to whole milliseconds, so less than one counts as past the
            // deadline. A poll waits at most 1000 ms before the clock is read again, which also
            // keeps the value within an int.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{fd, POLLIN, 0};
            const int r = poll(&p, 1, int(std::min<long long>(left, 1000)));
            if (r < 0 && errno != EINTR) return false;
            if (r <= 0) continue;
        }
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the pipe: the other side closed it before the frame was whole.
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool writeFrame(int fd, const std::string& bytes) {
    // The length goes out as eight raw bytes in host order, which works because both ends run on
    // one machine.
    const uint64_t size = bytes.size();
    return writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size) && writeAll(fd, bytes.data(), bytes.size());
}

bool readFrame(int fd, std::string& bytes, const Clock::time_point* deadline) {
    uint64_t size = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&size), sizeof size, deadline)) return false;
    // Checked before the resize, so a garbled length cannot ask for a huge buffer. A frame of
    // exactly 64 << 20 = 67108864 bytes still passes.
    if (size > (uint64_t(64) << 20)) return false;
    bytes.resize(size);
    return readAll(fd, bytes.data(), bytes.size(), deadline);
}

ReplayOutcome failed(const std::string& why) {
    ReplayOutcome o;
    o.error = why;
    return o;
}

}  // namespace

ReplayPool::ReplayPool(Config config) : config_(std::move(config)) {}

ReplayPool::~ReplayPool() {
    // A worker lent to a run is not in idle_, so no run may still be going when the pool is
    // destroyed.
    std::lock_guard<std::mutex> lock(mutex_);
    for (Worker& w : idle_) retire(w);
}

// Gives back a Worker with pid -1 when a pipe or the fork fails, after closing what was opened.
ReplayPool::Worker ReplayPool::spawn() {
    Worker w;
    int to[2], from[2];
    if (pipe2(to, O_CLOEXEC) != 0) return w;
    if (pipe2(from, O_CLOEXEC) != 0) {
        close(to[0]);
        close(to[1]);
        return w;
    }
    // Everything the child needs is made before fork: after it only calls that are
    // safe in a copy of a threaded process.
    std::vector<std::string> args = {config_.executable, "--replay-worker",
                                     "--resources",      config_.settings.resources,
                                     "--scratch",        config_.settings.scratchDir,
                                     "--replay-seconds", std::to_string(config_.settings.cpuSeconds)};
    // argv points into the strings of args, so args must stay unchanged until execv.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to[0], 0);
        dup2(from[1], 1);
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the server
        // Replays are throughput, the requests' own work is latency: a board read
        // waits for no replay on a busy core.
        setpriority(PRIO_PROCESS, 0, 10);
        // If the server died before the prctl above, its death signal will not come; the changed
        // parent pid shows that case.
        if (getppid() != parent) _exit(1);
        close_range(3, ~0U, 0);  // no socket of the server's stays open in it
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the server held from[1] itself, a dead worker would not show as the end of the pipe.
    close(to[0]);
    close(from[1]);
    if (pid < 0) {
        close(to[1]);
        close(from[0]);
        return w;
    }
    w.pid = pid;
    w.to = to[1];
    w.from = from[0];
    return w;
}

void ReplayPool::retire(Worker& w) {
    if (w.pid > 0) {
        kill(w.pid, SIGKILL);
        // Collects the killed child so that no zombie stays; the reset of w below tells run that
        // it has no worker.
        waitpid(w.pid, nullptr, 0);
    }
    if (w.to >= 0) close(w.to);
    if (w.from >= 0) close(w.from);
    w = Worker{};
}

bool ReplayPool::exchange(Worker& w, const std::string& request, std::string& reply, std::string& trouble) {
    // run compares this wording to decide on its second try, so the two strings must stay the
    // same.
    if (!writeFrame(w.to, request)) {
        trouble = "the replay worker was gone";
        return false;
    }
    // The worker keeps to its CPU budget itself; this is for a worker that hangs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(long(config_.settings.cpuSeconds * 1500) + 10'000);
    // The deadline is one and a half times the budget plus ten seconds: a budget of 20 gives
    // 30,000 + 10,000 ms, so 40 seconds.
    if (!readFrame(w.from, reply, &deadline)) {
        trouble = Clock::now() >= deadline ? "the replay ran past its time" : "the replay worker crashed";
        return false;
    }
    return true;
}

ReplayOutcome ReplayPool::run(const std::string& pieceText, const ReplayStart& start) {
    Worker w;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (idle_.empty() && running_ >= config_.workers) {
            // With the defaults of 2 workers and 64 places, the 67th call at the same time is
            // turned away.
            if (waiting_ >= config_.queue) throw ReplayBusy("every replay worker is busy");
            ++waiting_;
            // The condition is tested again on waking, since another call may have taken the free
            // worker first.
            freed_.wait(lock, [&] { return !idle_.empty() || running_ < config_.workers; });
            --waiting_;
        }
        if (!idle_.empty()) {
            w = idle_.back();
            idle_.pop_back();
        } else {
            // The slot is counted under the lock before the process exists, so calls side by side
            // cannot start more than config_.workers.
            ++running_;
        }
    }
    const nlohmann::json request = {
        {"piece", pieceText}, {"profile", profileJson(start.profile)}, {"random", chainRandomJson(start.random)}};
    const std::string bytes = request.dump();
    std::string reply, trouble;
    bool answered = false;
    // A worker that died while idle is found at the first write: one fresh try.
    for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
        if (w.pid <= 0) w = spawn();
        if (w.pid <= 0) {
            trouble = "no replay worker could be started";
            break;
        }
        answered = exchange(w, bytes, reply, trouble);
        if (!answered) {
            retire(w);
            // A piece that crashed a worker or ran out of time is not given to a second one.
            if (trouble != "the replay worker was gone") break;
        }
    }
    ReplayOutcome outcome;
    if (answered) {
        nlohmann::json j = nlohmann::json::parse(reply, nullptr, false);
        outcome = j.is_discarded() ? failed("the replay worker's answer was not JSON") : outcomeFromJson(j);
        // After a failed replay the game's state in that process is not to be trusted.
        if (!outcome.ok) retire(w);
    } else {
        outcome = failed(trouble);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The slot is settled either way: a live worker goes back for the next call, a retired one
    // lowers running_ so that a waiting call may spawn its own.
    if (w.pid > 0) idle_.push_back(w);
    else --running_;
    freed_.notify_one();
    return outcome;
}

int replayWorkerMain(const ReplaySettings& settings) {
    // The answers go to the server on the first stdout; whatever the game prints goes to stderr.
    const int answers = dup(1);
    dup2(2, 1);
    // With the signal ignored, writing to a server that is gone fails in writeFrame and ends the
    // loop with 1.
    signal(SIGPIPE, SIG_IGN);
    engine::render::TextureCache::keepForTheProcess(true);
    std::string request;
    while (readFrame(0, request, nullptr)) {
        ReplayOutcome outcome;
        nlohmann::json j = nlohmann::json::parse(request, nullptr, false);
        PieceError error;
        std::optional<Piece> piece;
        std::optional<ChainRandom> random;
        std::optional<StoreValues> profile;
        if (j.is_object() && j.contains("piece") && j["piece"].is_string())
            piece = parsePiece(j["piece"].get<std::string>(), PieceLimits{}, error);
        if (j.is_object() && j.contains("random")) random = chainRandomFromJson(j["random"]);
        if (j.is_object() && j.contains("profile")) profile = profileFromJson(j["profile"]);
        if (!piece || !random || !profile) outcome = failed("the replay request could not be read");
        else outcome = replay(*piece, {*profile, *random}, settings);
        if (!writeFrame(answers, outcomeJson(outcome).dump())) return 1;
    }
    return 0;
}

}  // namespace server
