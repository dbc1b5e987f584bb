/*
 * Turns the argument list into an Options, starting from the struct's defaults, then the port from
 * the environment, then the arguments from left to right, so a later source overwrites an earlier
 * one. The first bad value or unknown option ends the parse with `error` set and the options read
 * so far still filled in, so a caller has to look at `error` before using them. Nothing is opened
 * or checked on disk here: folders, addresses and database specs are kept as text.
 */
#include "Options.h"

#include <cerrno>
#include <cstdlib>

namespace server {

namespace {

// Digits only, so a sign, a space or a trailing letter is refused, while leading zeros pass
// ("0080" is 80). `out` is written even when the range check then fails.
bool parseWhole(const std::string& text, long lo, long hi, long& out) {
    // Nine digits at most keep the value under 2^31, so neither atol nor the callers' narrowing to
    // int can overflow.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::atol(text.c_str());
    return out >= lo && out <= hi;
}

}  // namespace

// The text is kept by hand beside parseOptions: a new option or default has to be written in both.
// --replay-worker is left out because it is internal.
const char* usage() {
    return "usage: fuwarika-server [options]\n"
           "  --site DIR            serve the web site in DIR (the web build's build-web/site)\n"
           "  --headers FILE        headers added to every file of the site (a JSON object, e.g.\n"
           "                        frontends/web/headers.json: Content-Security-Policy and the like)\n"
           "  --bind ADDR           the address to listen on (127.0.0.1; TLS belongs to a proxy in front)\n"
           "  --port N              the port (8080, or FUWARIKA_WEB_PORT when set; 0: any free one)\n"
           "  --db SPEC             sqlite:PATH or postgresql://... (sqlite:DATA_DIR/fuwarika.db)\n"
           "  --data-dir DIR        the server's own files (~/.local/share/fuwarika-server)\n"
           "  --no-api              the web site alone: no database, no /api/v1/ but its health check\n"
           "  --resources DIR       the game's assets, for the replays\n"
           "  --public-url URL      the game's address, for the QR code of a transfer (http://BIND:PORT)\n"
           "  --trust-proxy ADDR    a reverse proxy whose X-Forwarded-For names the caller (may repeat)\n"
           "  --replay-workers N    replays at once (one per core the server may use)\n"
           "  --replay-seconds S    CPU time a replay may take (30)\n"
           "  --replay-queue N      uploads that may wait for a replay worker (64); past it, 503\n"
           "  --threads N           requests served at once (workers + queue + 16)\n"
           "  --scratch DIR         where replays keep their data (/dev/shm, else the temp folder)\n"
           "  --no-rate-limits      no limits per address or device (tests and development only)\n"
           "  --quiet               no access log on stderr\n"
           "  -h, --help            this text\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args, const char* portFromEnvironment) {
    ParsedOptions r;
    Options& o = r.options;
    long n = 0;
    // An empty variable counts as unset. A bad one is an error even when --port is given, since it
    // is read before the arguments.
    if (portFromEnvironment && *portFromEnvironment) {
        if (!parseWhole(portFromEnvironment, 0, 65535, n)) {
            r.error = std::string("FUWARIKA_WEB_PORT is not a port: ") + portFromEnvironment;
            return r;
        }
        o.port = int(n);
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Takes the next argument whatever it looks like: "--site --quiet" makes "--quiet" the
        // folder. Moving `i` on keeps the loop from reading the value as an option; `a` still
        // refers to the option itself, for the messages.
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        // `into` changes only once the value has passed, so a refused number leaves the default in
        // place.
        auto whole = [&](long lo, long hi, int& into) {
            if (!value()) return false;
            if (!parseWhole(v, lo, hi, n)) {
                r.error = a + ": not a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ": " + v;
                return false;
            }
            into = int(n);
            return true;
        };
        // Help does not end the loop: a mistake later on the line still sets `error`, and both can
        // be set at once.
        if (a == "-h" || a == "--help") r.help = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--no-api") o.api = false;
        else if (a == "--no-rate-limits") o.rateLimits = false;
        else if (a == "--replay-worker") o.replayWorker = true;
        else if (a == "--port") {
            if (!whole(0, 65535, o.port)) return r;
        } else if (a == "--replay-workers") {
            // The minimum is 1, so the automatic count that 0 stands for in Options is had only by
            // leaving the option out; --threads works the same way.
            if (!whole(1, 256, o.replayWorkers)) return r;
        } else if (a == "--replay-queue") {
            if (!whole(0, 100000, o.replayQueue)) return r;
        } else if (a == "--threads") {
            if (!whole(1, 4096, o.threads)) return r;
        } else if (a == "--replay-seconds") {
            if (!value()) return r;
            char* end = nullptr;
            o.replaySeconds = std::strtod(v.c_str(), &end);
            // `*end` refuses text after the number ("30s" stops at the "s"). The range is written
            // as a negated test so that NaN, which fails every comparison, is refused too; 0 is
            // out and 0.5 is in.
            if (v.empty() || *end || !(o.replaySeconds > 0 && o.replaySeconds <= 3600)) {
                r.error = "--replay-seconds: not a time from 0 to 3600 s: " + v;
                return r;
            }
        } else {
            // The options that are plain text share one path: the chain picks the field to fill,
            // and null means the name is none of them. Given twice, the last value wins, whereas
            // --trust-proxy adds to a set.
            std::string* into = a == "--site"         ? &o.site
                                : a == "--headers"    ? &o.headersFile
                                : a == "--bind"       ? &o.bind
                                : a == "--db"         ? &o.db
                                : a == "--data-dir"   ? &o.dataDir
                                : a == "--resources"  ? &o.resources
                                : a == "--public-url" ? &o.publicUrl
                                : a == "--scratch"    ? &o.scratch
                                                      : nullptr;
            if (into) {
                if (!value()) return r;
                *into = v;
            } else if (a == "--trust-proxy") {
                if (!value()) return r;
                o.trustedProxies.insert(v);
            } else {
                r.error = "unknown option " + a;
                return r;
            }
        }
    }
    return r;
}

}  // namespace server
