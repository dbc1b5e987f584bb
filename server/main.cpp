// fuwarika-server: the game's web site and its online service (see README.md).
#include <sched.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Api.h"
#include "Database.h"
#include "HttpService.h"
#include "Options.h"
#include "ReplayPool.h"
#include "Service.h"

namespace {

namespace fs = std::filesystem;

// Turns the command line into one of two runs: a replay worker, which returns early, or a
// listening HTTP service with an optional site and an optional API. The API is built from the
// bottom up: database and pool, the service over both, then the Api, which the HTTP service gets
// as a bare pointer. The main thread then blocks in run() while one thread waits for a stop signal
// and another sweeps. Shutdown goes the other way: run() returns, both threads are joined, and the
// objects are destroyed last.
int coresWeMayUse() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Reads the affinity mask, not the machine's core count: a process pinned to 2 of 16 cores
    // gets 2. A failed call counts as one core.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

std::string defaultScratch() {
    if (access("/dev/shm", W_OK) == 0) return "/dev/shm";  // a replay's saves cost no disk there
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return tmp && *tmp ? tmp : "/tmp";
}

std::string defaultDataDir() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share/fuwarika-server" : "fuwarika-server-data";
}

int fail(const std::string& what) {
    std::fprintf(stderr, "fuwarika-server: %s\n", what.c_str());
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    const server::ParsedOptions parsed =
        server::parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("FUWARIKA_WEB_PORT"));
    // Help is looked at before the error, so a command line with both prints the usage to stdout
    // and ends with 0.
    if (parsed.help) {
        std::fputs(server::usage(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "fuwarika-server: %s\n%s", parsed.error.c_str(), server::usage());
        return 2;
    }
    server::Options o = parsed.options;
    if (o.resources.empty()) o.resources = FUWARIKA_DEFAULT_RESOURCES;
    if (o.scratch.empty()) o.scratch = defaultScratch();
    server::ReplaySettings replaySettings{o.resources, o.scratch, o.replaySeconds};
    // A worker leaves here, before signals are blocked and before a site or database is opened.
    if (o.replayWorker) return server::replayWorkerMain(replaySettings);

    server::HttpService::Config config;
    config.accessLog = !o.quiet;
    if (!o.site.empty()) {
        std::string error;
        config.site = server::StaticSite::open(o.site, o.headersFile, error);
        if (!config.site) return fail(error);
    }

    // SIGINT and SIGTERM end the server cleanly: a thread of ours waits for them,
    // every other thread (the library's pool) has them blocked. A replay worker
    // that dies must not end the server through a broken pipe.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the first thread starts, since a thread inherits its creator's mask; one
    // thread with SIGTERM unblocked could take the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The order of these four matters: locals are destroyed in reverse, so the Api goes before the
    // service it refers to, and the service before the pool and database.
    std::unique_ptr<server::Database> db;
    std::unique_ptr<server::ReplayPool> pool;
    std::unique_ptr<server::Service> service;
    std::unique_ptr<server::Api> api;
    if (o.api) {
        if (!fs::exists(fs::path(o.resources) / "Moji.plist"))
            return fail("the game's assets are not in " + o.resources + " (--resources DIR)");
        if (o.dataDir.empty()) o.dataDir = defaultDataDir();
        if (o.db.empty()) {
            std::error_code ec;
            fs::create_directories(o.dataDir, ec);
            // Leaves the folder to its owner alone (0700) whatever the umask gave, also when it
            // existed already.
            fs::permissions(o.dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
            o.db = "sqlite:" + (fs::path(o.dataDir) / "fuwarika.db").string();
        }
        std::string error;
        db = server::Database::open(o.db, error);
        // The error is the engine's; the address itself is not repeated (it may hold a password).
        if (!db) return fail("cannot open the database: " + error);
        server::ReplayPool::Config pc;
        pc.workers = o.replayWorkers > 0 ? o.replayWorkers : coresWeMayUse();
        pc.queue = size_t(o.replayQueue);
        pc.executable = fs::read_symlink("/proc/self/exe").string();
        pc.settings = replaySettings;
        pool = std::make_unique<server::ReplayPool>(pc);
        server::ServiceConfig sc;
        sc.publicUrl = o.publicUrl.empty() ? "http://" + o.bind + ":" + std::to_string(o.port) : o.publicUrl;
        service = std::make_unique<server::Service>(*db, *pool, sc);
        server::ApiLimits limits;
        if (!o.rateLimits) limits = {1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9};
        api = std::make_unique<server::Api>(*service, limits, o.trustedProxies);
        config.api = api.get();
        // Room for the replays running and queued, plus 16: 4 workers and a queue of 32 give 52
        // threads.
        config.threads = o.threads > 0 ? o.threads : pc.workers + o.replayQueue + 16;
    }

    server::HttpService http(std::move(config));
    std::string error;
    // Listening comes before the threads below, because returning while a std::thread is still
    // joinable would terminate the process.
    if (!http.listen(o.bind, o.port, error)) {
        std::fprintf(stderr,
                     "fuwarika-server: cannot listen on %s:%d: %s\n"
                     "  (another server there? pick another port: --port N, or FUWARIKA_WEB_PORT=N"
                     " for ./scripts/web.sh)\n",
                     o.bind.c_str(), o.port, error.c_str());
        return 3;
    }
    std::printf("fuwarika-server: listening at http://%s:%d/%s%s%s%s\n", o.bind.c_str(), http.port(),
                o.site.empty() ? "" : " serving ", o.site.c_str(), db ? " with " : "", db ? db->engine() : "");
    // Into a pipe or file stdout is fully buffered, and run() blocks, so without this the line
    // would not show.
    std::fflush(stdout);

    // Old weeks and expired transfer codes, swept now and every ten minutes.
    std::mutex m;
    std::condition_variable wake;
    bool stopping = false;
    std::thread sweeper([&] {
        std::unique_lock<std::mutex> lock(m);
        while (!stopping) {
            if (service) {
                // An exception that left the thread's function would end the whole process; caught
                // here, it costs one sweep.
                try {
                    service->sweep();
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "fuwarika-server: sweep: %s\n", e.what());
                }
            }
            // Gives up the lock while it waits. A sweep itself runs under the lock, so shutdown
            // waits for one in progress.
            wake.wait_for(lock, std::chrono::minutes(10));
        }
    });
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        http.stop();
    });
    http.run();
    // If the waiter already took a signal, this one stays blocked and pending and does nothing;
    // otherwise it ends the sigwait so that join() can return.
    pthread_kill(waiter.native_handle(), SIGTERM);  // run() also ends when the socket fails
    waiter.join();
    {
        // Set under the lock, so the sweeper cannot miss the wake-up between testing the flag and
        // starting to wait.
        std::lock_guard<std::mutex> lock(m);
        stopping = true;
    }
    wake.notify_all();
    sweeper.join();
    return 0;
}
