#include "Options.h"

#include <cerrno>
#include <cstdlib>

namespace server {

namespace {

bool parsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::atoi(text.c_str());
    return port <= 65535;
}

}  // namespace

const char* usage() {
    return "usage: fuwarika-server [options]\n"
           "  --site DIR        serve the web site in DIR (the web build's build-web/site)\n"
           "  --headers FILE    headers added to every file of the site (a JSON object, e.g.\n"
           "                    frontends/web/headers.json: Content-Security-Policy and the like)\n"
           "  --bind ADDR       the address to listen on (127.0.0.1; TLS belongs to a proxy in front)\n"
           "  --port N          the port (8080, or FUWARIKA_WEB_PORT when set; 0: any free one)\n"
           "  --quiet           no access log on stderr\n"
           "  -h, --help        this text\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args, const char* portFromEnvironment) {
    ParsedOptions r;
    Options& o = r.options;
    if (portFromEnvironment && *portFromEnvironment && !parsePort(portFromEnvironment, o.port)) {
        r.error = std::string("FUWARIKA_WEB_PORT is not a port: ") + portFromEnvironment;
        return r;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") r.help = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--site") {
            if (!value(o.site)) return r;
        } else if (a == "--headers") {
            if (!value(o.headersFile)) return r;
        } else if (a == "--bind") {
            if (!value(o.bind)) return r;
        } else if (a == "--port") {
            if (!value(v)) return r;
            if (!parsePort(v, o.port)) {
                r.error = "--port: not a port: " + v;
                return r;
            }
        } else {
            r.error = "unknown option " + a;
            return r;
        }
    }
    return r;
}

}  // namespace server
