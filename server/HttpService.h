// The HTTP side of fuwarika-server: one cpp-httplib server on a thread pool, the
// API's routes under /api/v1/ and the web site for every other path.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Api.h"
#include "StaticSite.h"

namespace httplib {
class Server;
}

namespace server {

class HttpService {
public:
    struct Config {
        std::optional<StaticSite> site;  // none: every path outside the API is 404
        Api* api = nullptr;              // none: only the health check
        bool accessLog = true;           // one line a request on stderr
        int threads = 32;                // requests served at once (an upload holds one while it replays)
        size_t maxBody = (size_t(4) << 20) + 4096;
    };

    explicit HttpService(Config config);
    ~HttpService();

    // Binds the address (port 0: any free one); false with the reason.
    bool listen(const std::string& address, int port, std::string& error);
    int port() const { return port_; }
    // Serves until stop() (from any thread).
    void run();
    void stop();

private:
    void routes();

    Config config_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
};

}  // namespace server
