#include "HttpService.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <httplib.h>

namespace server {

namespace {

void sendSite(const StaticSite& site, const httplib::Request& req, httplib::Response& res) {
    SiteRequest in;
    in.method = req.method;
    in.path = req.path;
    in.acceptEncoding = req.get_header_value("Accept-Encoding");
    in.ifNoneMatch = req.get_header_value("If-None-Match");
    SiteResponse out = site.serve(in);
    res.status = out.status;
    for (const auto& [name, value] : out.headers) res.set_header(name, value);
    if (!out.file) {
        res.set_content(out.body, out.contentType);
        return;
    }
    std::shared_ptr<OpenFile> file = out.file;
    res.set_content_provider(
        out.fileSize, out.contentType, [file](size_t offset, size_t length, httplib::DataSink& sink) {
            char buffer[1 << 16];
            const ssize_t n = pread(file->fd(), buffer, std::min(length, sizeof buffer), static_cast<off_t>(offset));
            // A file cut short under us ends the answer rather than padding it.
            if (n <= 0) return false;
            return sink.write(buffer, static_cast<size_t>(n));
        });
}

}  // namespace

HttpService::HttpService(Config config) : config_(std::move(config)), http_(std::make_unique<httplib::Server>()) {
    routes();
}

HttpService::~HttpService() = default;

void HttpService::routes() {
    httplib::Server& s = *http_;
    // SO_REUSEADDR so a restart finds its port free at once, but not the library's
    // SO_REUSEPORT: a second server on a port in use must fail, not share it.
    s.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An answer goes out in more than one write (its head, then its body): with
    // Nagle's wait the body sat until the client's delayed ACK, 40 ms, on every
    // request of a kept-alive connection, which is how browsers ask.
    s.set_tcp_nodelay(true);
    if (config_.accessLog) {
        // Method, path (never the query or a header: a token or a code may ride there) and status.
        s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::fprintf(stderr, "fuwarika-server: %s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }
    const int threads = config_.threads;
    s.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    s.set_payload_max_length(config_.maxBody);
    s.set_keep_alive_max_count(1000);
    s.set_read_timeout(30);
    s.set_write_timeout(30);
    if (config_.api) {
        config_.api->addRoutes(s);
    } else {
        s.Get("/api/v1/health", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Cache-Control", "no-store");
            res.set_content("{\"ok\":true,\"db\":null}", "application/json; charset=utf-8");
        });
    }
    auto none = [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_header("Cache-Control", "no-store");
        res.set_content(R"({"error":"not_found","reason":"no such request"})", "application/json; charset=utf-8");
    };
    s.Get("/api/.*", none);
    s.Post("/api/.*", none);
    s.Put("/api/.*", none);
    s.Delete("/api/.*", none);
    s.Patch("/api/.*", none);
    if (config_.site) {
        const StaticSite& site = *config_.site;
        s.Get(".*", [&site](const httplib::Request& req, httplib::Response& res) { sendSite(site, req, res); });
    }
}

bool HttpService::listen(const std::string& address, int port, std::string& error) {
    errno = 0;
    if (port == 0) {
        port_ = http_->bind_to_any_port(address);
    } else {
        port_ = http_->bind_to_port(address, port) ? port : -1;
    }
    if (port_ > 0) return true;
    error = std::strerror(errno ? errno : EADDRNOTAVAIL);
    return false;
}

void HttpService::run() { http_->listen_after_bind(); }

void HttpService::stop() { http_->stop(); }

}  // namespace server
