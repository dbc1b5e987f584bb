// fuwarika-server's command line.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace server {

struct Options {
    std::string bind = "127.0.0.1";
    int port = 8080;          // --port, else FUWARIKA_WEB_PORT, else 8080; 0: any free port
    std::string site;         // the web site's folder; empty: no site
    std::string headersFile;  // security headers of the site (JSON object)
    bool quiet = false;       // no access log
    bool api = true;          // false (--no-api): the site alone, no database
    bool rateLimits = true;   // false (--no-rate-limits): for tests and development on one address
    std::string dataDir;      // empty: ~/.local/share/fuwarika-server
    std::string db;           // empty: sqlite:DATA_DIR/fuwarika.db
    std::string resources;    // the game's assets, for the replays
    std::string publicUrl;    // empty: http://BIND:PORT
    std::set<std::string> trustedProxies;
    int replayWorkers = 0;  // 0: one per core this process may use
    double replaySeconds = 30;
    int replayQueue = 64;
    int threads = 0;            // 0: enough for every worker and its queue
    std::string scratch;        // where replays keep their data directories; empty: /dev/shm or the temp folder
    bool replayWorker = false;  // internal: be a replay worker (ReplayPool.h)
};

struct ParsedOptions {
    Options options;
    bool help = false;
    std::string error;  // empty when the command line was good
};

ParsedOptions parseOptions(const std::vector<std::string>& args, const char* portFromEnvironment);
const char* usage();

}  // namespace server
