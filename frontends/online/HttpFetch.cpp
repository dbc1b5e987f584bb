// Browser requests: the page's fetch, through Emscripten's fetch API, answered on
// the main thread between frames and handed on in poll(). The address is the
// page's own origin (the page and the API share it), or a full one when given.
#include <emscripten/fetch.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "Http.h"

namespace online {

namespace {

constexpr unsigned kTimeoutMs = 20'000;

// State is shared with every fetch under way: one that ends after this object is gone finds
// `alive` false and drops its answer instead of touching freed memory.
class FetchHttp : public Http {
public:
    explicit FetchHttp(std::string base) : base_(std::move(base)), state_(std::make_shared<State>()) {
        while (!base_.empty() && base_.back() == '/') base_.pop_back();
    }
    // Fetches still on their way answer nobody.
    ~FetchHttp() override { state_->alive = false; }

    void send(HttpRequest r, Done done) override {
        // Owned by the fetch through userData until finished() takes it back. It holds the body
        // and the header text because the request only points at them.
        auto* p = new Pending{state_, std::move(done), std::move(r.body), {}, {}};
        p->headerText = {"Content-Type", "application/json"};
        if (!r.token.empty()) {
            p->headerText.push_back("Authorization");
            p->headerText.push_back("Bearer " + r.token);
        }
        // Pointers are taken once the text list is complete; a later push_back could move the
        // strings and leave them dangling. The list runs name, value, name, value and ends with a
        // null.
        for (const std::string& h : p->headerText) p->headers.push_back(h.c_str());
        p->headers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        // Leaves the last byte untouched; it is zero from the init above, so the method stays
        // terminated.
        std::strncpy(attr.requestMethod, r.method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.requestHeaders = p->headers.data();
        if (!p->body.empty()) {
            attr.requestData = p->body.data();
            attr.requestDataSize = p->body.size();
        }
        attr.timeoutMSecs = kTimeoutMs;
        attr.userData = p;
        attr.onsuccess = finished;
        attr.onerror = finished;
        ++state_->busy;
        emscripten_fetch(&attr, (base_ + r.path).c_str());
    }

    void poll() override {
        std::deque<std::pair<Done, HttpResponse>> answered;
        // Swapped out first, since a `done` may send again or bring on new answers. Those wait for
        // the next poll().
        answered.swap(state_->answered);
        for (auto& [done, response] : answered) {
            --state_->busy;
            done(std::move(response));
        }
    }

    size_t busy() const override { return state_->busy; }

private:
    struct State {
        bool alive = true;
        size_t busy = 0;
        std::deque<std::pair<Done, HttpResponse>> answered;
    };
    struct Pending {
        std::shared_ptr<State> state;
        Done done;
        std::string body;  // alive until the fetch is over
        std::vector<std::string> headerText;
        std::vector<const char*> headers;
    };

    // Serves success and error alike, because an HTTP error such as 404 arrives through onerror
    // with a status and body that are still an answer.
    static void finished(emscripten_fetch_t* f) {
        std::unique_ptr<Pending> p(static_cast<Pending*>(f->userData));
        HttpResponse response;
        response.status = f->status;  // 0: the network failed or the time ran out
        if (f->data && f->numBytes > 0) response.body.assign(f->data, size_t(f->numBytes));
        if (response.status == 0) response.error = f->statusText[0] ? f->statusText : "no answer";
        // Names are lowered because header case varies. "Retry-After: 30" matches the 12
        // characters of "retry-after:", and atoi skips the blank and gives 30; a date in its place
        // gives 0.
        if (const size_t n = emscripten_fetch_get_response_headers_length(f)) {
            std::string headers(n + 1, '\0');
            emscripten_fetch_get_response_headers(f, headers.data(), headers.size());
            for (size_t at = 0; at < headers.size();) {
                size_t end = headers.find('\n', at);
                if (end == std::string::npos) end = headers.size();
                std::string line = headers.substr(at, end - at);
                for (char& c : line) c = char(std::tolower(static_cast<unsigned char>(c)));
                if (line.rfind("retry-after:", 0) == 0) response.retryAfter = std::atoi(line.c_str() + 12);
                at = end + 1;
            }
        }
        // Frees the fetch with its data and status text, so everything needed has been copied by
        // now.
        emscripten_fetch_close(f);
        if (p->state->alive) p->state->answered.emplace_back(std::move(p->done), std::move(response));
    }

    std::string base_;
    std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<Http> makeHttp(const std::string& address) {
    // Empty: the page's own origin.
    if (!address.empty() && !isServerAddress(address)) return nullptr;
    return std::make_unique<FetchHttp>(address);
}

}  // namespace online
