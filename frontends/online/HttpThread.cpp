// Native requests: one thread of our own, one request at a time in the order sent,
// through cpp-httplib's client (https through OpenSSL, certificates checked against
// the system's). Answers wait in a mailbox for the frame thread's poll().
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "Http.h"

namespace online {

namespace {

constexpr int kConnectSeconds = 5, kReadSeconds = 20, kWriteSeconds = 20;

struct Address {
    std::string origin;  // scheme://host[:port]
    std::string prefix;  // a path the API lives under, without its last '/'
};

// The search for the path starts behind "://", whose slashes would otherwise match: for https the
// scheme ends at 5 and the search begins at 8. Without a path the whole address is the origin, and
// a lone "/" becomes an empty prefix.
Address split(const std::string& address) {
    const size_t scheme = address.find("://");
    const size_t path = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    Address a{address.substr(0, path), path == std::string::npos ? "" : address.substr(path)};
    while (!a.prefix.empty() && a.prefix.back() == '/') a.prefix.pop_back();
    return a;
}

// A job moves from queue_ to the thread, then to answered_, and ends in poll(). The mutex guards
// both queues, busy_ and stopping_.
class ThreadHttp : public Http {
public:
    explicit ThreadHttp(const std::string& address) : address_(split(address)), client_(address_.origin) {
        client_.set_connection_timeout(kConnectSeconds, 0);
        client_.set_read_timeout(kReadSeconds, 0);
        client_.set_write_timeout(kWriteSeconds, 0);
        client_.set_keep_alive(true);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        client_.enable_server_certificate_verification(true);
#endif
        // Started last, when every member loop() uses has been built.
        thread_ = std::thread([this] { loop(); });
    }

    // A request on its way is cut off, so leaving the game never waits for the network.
    ~ThreadHttp() override {
        {
            std::lock_guard lock(mutex_);
            // Set before stop(), so the thread returning from its cut-off request leaves instead
            // of taking the next job. Jobs still queued or answered are dropped without their
            // `done`.
            stopping_ = true;
        }
        wake_.notify_all();
        client_.stop();
        thread_.join();
    }

    void send(HttpRequest request, Done done) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({std::move(request), std::move(done), {}});
            ++busy_;
        }
        wake_.notify_all();
    }

    void poll() override {
        std::deque<Job> answered;
        {
            std::lock_guard lock(mutex_);
            answered.swap(answered_);
        }
        // `done` runs without the lock because it may call send(), which takes the same mutex and
        // would deadlock.
        for (Job& job : answered) {
            job.done(std::move(job.response));
            std::lock_guard lock(mutex_);
            // Taken off after `done`, so a request sent from inside it is counted before this one
            // goes.
            --busy_;
        }
    }

    size_t busy() const override {
        std::lock_guard lock(mutex_);
        return busy_;
    }

private:
    struct Job {
        HttpRequest request;
        Done done;
        HttpResponse response;
    };

    HttpResponse perform(httplib::Client& client, const HttpRequest& r) {
        httplib::Headers headers;
        if (!r.token.empty()) headers.emplace("Authorization", "Bearer " + r.token);
        const std::string path = address_.prefix + r.path;
        // Anything that is neither GET nor DELETE goes out as a POST; GET carries no body.
        httplib::Result res = r.method == "GET"      ? client.Get(path, headers)
                              : r.method == "DELETE" ? client.Delete(path, headers, r.body, "application/json")
                                                     : client.Post(path, headers, r.body, "application/json");
        HttpResponse out;
        if (!res) {
            // status stays 0, which is how the callers tell no answer from an HTTP error.
            out.error = httplib::to_string(res.error());
            return out;
        }
        out.status = res->status;
        out.body = res->body;
        if (res->has_header("Retry-After")) out.retryAfter = std::atoi(res->get_header_value("Retry-After").c_str());
        return out;
    }

    void loop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // The condition covers spurious wake-ups and a job queued before the thread began
                // to wait.
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs outside the lock, so send() and poll() on the frame thread don't wait for the
            // network. A single thread and a first-in queue keep the requests in order.
            job.response = perform(client_, job.request);
            std::lock_guard lock(mutex_);
            answered_.push_back(std::move(job));
        }
    }

    Address address_;
    httplib::Client client_;  // used by the thread alone, but for stop()
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_, answered_;
    size_t busy_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Http> makeHttp(const std::string& address) {
    if (!isServerAddress(address)) return nullptr;
    return std::make_unique<ThreadHttp>(address);
}

}  // namespace online
