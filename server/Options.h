// fuwarika-server's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

struct Options {
    std::string bind = "127.0.0.1";
    int port = 8080;          // --port, else FUWARIKA_WEB_PORT, else 8080; 0: any free port
    std::string site;         // the web site's folder; empty: no site
    std::string headersFile;  // security headers of the site (JSON object)
    bool quiet = false;       // no access log
};

struct ParsedOptions {
    Options options;
    bool help = false;
    std::string error;  // empty when the command line was good
};

ParsedOptions parseOptions(const std::vector<std::string>& args, const char* portFromEnvironment);
const char* usage();

}  // namespace server
