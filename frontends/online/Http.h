// The requests a front end makes of the online service, answered later: a request
// goes out in the background (natively on a thread of its own, in the browser
// through fetch) and its answer comes back on the frame thread, in poll(). Nothing
// here ever waits for the network on the frame thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace online {

struct HttpRequest {
    std::string method;  // GET, POST, DELETE
    std::string path;    // from the server's address on: /api/v1/...
    std::string body;    // JSON, or empty
    std::string token;   // the player's secret for Authorization: Bearer, or empty
};

struct HttpResponse {
    int status = 0;      // 0: no answer (the server could not be reached, or the time ran out)
    std::string body;    // the JSON the server answered
    int retryAfter = 0;  // seconds, from Retry-After
    std::string error;   // why there was no answer, for the log
    bool answered() const { return status != 0; }
};

class Http {
public:
    using Done = std::function<void(HttpResponse)>;
    virtual ~Http() = default;
    // Sends `request` in the background; `done` runs later, in poll(), never inside send().
    virtual void send(HttpRequest request, Done done) = 0;
    // Runs the `done` of every answer that has come (the frame thread, once a frame).
    virtual void poll() = 0;
    // Requests sent and not yet done.
    virtual size_t busy() const = 0;
};

// The platform's way to the server at `address` ("http://127.0.0.1:8080",
// "https://fuwarika.example/game"; empty in the browser: the page's own origin).
// Null when this build has none (every request then stays unanswered).
std::unique_ptr<Http> makeHttp(const std::string& address);

// Whether `address` is one makeHttp takes: http or https, a host, an optional
// port and path, nothing else (no user, query or fragment).
bool isServerAddress(const std::string& address);

}  // namespace online
