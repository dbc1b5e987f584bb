// fuwarika-server: the game's web site and its online service (see README.md).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "HttpService.h"
#include "Options.h"

int main(int argc, char** argv) {
    const server::ParsedOptions parsed =
        server::parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("FUWARIKA_WEB_PORT"));
    if (parsed.help) {
        std::fputs(server::usage(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "fuwarika-server: %s\n%s", parsed.error.c_str(), server::usage());
        return 2;
    }
    const server::Options& o = parsed.options;

    server::HttpService::Config config;
    config.accessLog = !o.quiet;
    if (!o.site.empty()) {
        std::string error;
        config.site = server::StaticSite::open(o.site, o.headersFile, error);
        if (!config.site) {
            std::fprintf(stderr, "fuwarika-server: %s\n", error.c_str());
            return 3;
        }
    }

    // SIGINT and SIGTERM end the server cleanly: a thread of ours waits for them,
    // every other thread (the library's pool) has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::HttpService service(std::move(config));
    std::string error;
    if (!service.listen(o.bind, o.port, error)) {
        std::fprintf(stderr,
                     "fuwarika-server: cannot listen on %s:%d: %s\n"
                     "  (another server there? pick another port: --port N, or FUWARIKA_WEB_PORT=N"
                     " for ./scripts/web.sh)\n",
                     o.bind.c_str(), o.port, error.c_str());
        return 3;
    }
    std::printf("fuwarika-server: listening at http://%s:%d/%s%s\n", o.bind.c_str(), service.port(),
                o.site.empty() ? "" : " serving ", o.site.c_str());
    std::fflush(stdout);

    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        service.stop();
    });
    service.run();
    // run() also ends when the socket fails; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
