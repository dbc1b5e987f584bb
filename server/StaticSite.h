// The web site as the server hands it out: files of one folder only (never
// through "..", a hidden name or a link that leads out of it), the precompressed
// side file (.br, .gz) the browser accepts, the right types, caching by ETag and
// the security headers the site's own file names. No HTTP library here: a request
// in, an answer out, so the rules are tested without a socket.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct SiteRequest {
    std::string method = "GET";  // GET or HEAD; anything else is 405
    std::string path;            // decoded, from the request line, starting with '/'
    std::string acceptEncoding;  // the Accept-Encoding header, as sent
    std::string ifNoneMatch;     // the If-None-Match header, as sent
};

// An open file, closed when the last holder lets it go (the answer may be sent
// after serve() returns).
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

struct SiteResponse {
    int status = 404;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                // a short text for errors and redirects
    std::shared_ptr<OpenFile> file;  // 200 to GET: the bytes to send
    uint64_t fileSize = 0;
    std::string contentType = "text/plain; charset=utf-8";

    const std::string* header(const std::string& name) const;
};

class StaticSite {
public:
    // The folder must exist. `headersFile` (may be empty): a JSON object of header
    // names and values added to every answer, e.g. the Content-Security-Policy.
    static std::optional<StaticSite> open(const std::string& root, const std::string& headersFile, std::string& error);

    SiteResponse serve(const SiteRequest& request) const;

    // Whether a coding ("br", "gzip") is acceptable under an Accept-Encoding
    // header: named or "*", with a q above 0.
    static bool accepts(const std::string& acceptEncoding, const std::string& coding);
    static std::string contentType(const std::string& fileName);

private:
    StaticSite() = default;

    std::shared_ptr<OpenFile> root_;  // the folder, every open is made beneath it
    std::string realRoot_;            // its path with every link resolved
    std::vector<std::pair<std::string, std::string>> extraHeaders_;
};

}  // namespace server
