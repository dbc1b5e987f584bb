/*
 * Turns a GET or HEAD for a path into a status, headers and either an open file or a short text,
 * leaving the sending to its caller. StaticSite::open() must succeed first: it fixes the folder
 * and the extra headers, which serve() then only reads. A request passes the path check, is opened
 * beneath the folder, may be swapped for a precompressed neighbour, and is last compared with the
 * client's ETag. Size and ETag come from the same descriptor that is handed over, so they describe
 * the file actually opened, even if its name is given to another one meanwhile.
 */
#include "StaticSite.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

namespace server {

namespace {

// Keys are lower case and include the dot, as contentType() looks them up.
const std::map<std::string, std::string>& types() {
    static const std::map<std::string, std::string> t = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".map", "application/json"},
        {".woff2", "font/woff2"},
    };
    return t;
}

// Headers the server sets itself from the file it sends: the site's file may not name them.
bool ownedHeader(std::string name) {
    // Header names ignore case, so "ETag" and "etag" must be refused alike. The cast is needed
    // because tolower is undefined for negative char values.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name == "content-type" || name == "content-length" || name == "content-encoding" ||
           name == "content-range" || name == "etag" || name == "vary" || name == "cache-control" ||
           name == "transfer-encoding" || name == "connection" || name == "location" || name == "allow";
}

// Tells whether a text can stand as an HTTP header name; an empty one, or one with a space, a
// colon or a line break, cannot.
bool isToken(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && !std::strchr("!#$%&'*+-.^_`|~", c)) return false;
    return true;
}

// A path of the site as segments; empty when it names nothing we serve: an empty
// segment, ".", "..", a hidden name, a backslash or a control byte.
std::optional<std::string> relativePath(std::string path) {
    if (path.empty() || path.front() != '/') return std::nullopt;
    // "/" becomes "index.html" and "/docs/" becomes "docs/index.html".
    if (path.back() == '/') path += "index.html";
    std::string rel;
    std::stringstream parts(path.substr(1));
    std::string part;
    while (std::getline(parts, part, '/')) {
        // "/a//b" fails on its empty segment; the test of the first character covers ".", ".." and
        // hidden names together.
        if (part.empty() || part.front() == '.') return std::nullopt;
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f || c == '\\') return std::nullopt;
        if (!rel.empty()) rel += '/';
        rel += part;
    }
    if (rel.empty()) return std::nullopt;
    return rel;
}

// Opens `rel` beneath the folder: the kernel refuses any step out of it (a link
// included) where it can; older kernels get the same check by hand.
int openBeneath(int dirFd, const std::string& realRoot, const std::string& rel) {
    open_how how{};
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO without a writer;
    // openRegular() then turns such a file away.
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = syscall(SYS_openat2, dirFd, rel.c_str(), &how, sizeof how);
    // Only a kernel without openat2 leads to the check by hand. Any other error, including a
    // refused step out of the folder, is final.
    if (fd >= 0 || errno != ENOSYS) return int(fd);
    char resolved[PATH_MAX];
    if (!realpath((realRoot + "/" + rel).c_str(), resolved)) return -1;
    // The byte after the prefix must be a slash: with the root /srv/site, the path /srv/site2/x
    // has the same prefix but a "2" there, and is refused.
    if (std::strncmp(resolved, realRoot.c_str(), realRoot.size()) != 0 || resolved[realRoot.size()] != '/') {
        errno = EXDEV;
        return -1;
    }
    // All links are already resolved here, so O_NOFOLLOW fails only if the last name has become a
    // link since.
    return ::open(resolved, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
}

struct Found {
    std::shared_ptr<OpenFile> file;
    struct stat st {};
};

// A regular file beneath the folder, or nothing.
std::optional<Found> openRegular(int dirFd, const std::string& realRoot, const std::string& rel, bool* isDir) {
    int fd = openBeneath(dirFd, realRoot, rel);
    if (fd < 0) return std::nullopt;
    Found f;
    // Owned at once, so that every return below closes the descriptor.
    f.file = std::make_shared<OpenFile>(fd);
    if (fstat(fd, &f.st) != 0) return std::nullopt;
    // Set for a directory and never cleared, so the caller starts it at false; null means the
    // caller does not care.
    if (S_ISDIR(f.st.st_mode) && isDir) *isDir = true;
    if (!S_ISREG(f.st.st_mode)) return std::nullopt;
    // Reads of a regular file never wait; blocking ones suit the sender's loop.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return f;
}

// Takes the header as a list split at commas, which works because the tags serve() builds contain
// none. With W/"a", "b" the tags compared are "a" and "b", quotes included.
bool etagListed(const std::string& ifNoneMatch, const std::string& etag) {
    std::stringstream list(ifNoneMatch);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto b = item.find_first_not_of(" \t"), e = item.find_last_not_of(" \t");
        if (b == std::string::npos) continue;
        std::string tag = item.substr(b, e - b + 1);
        if (tag == "*") return true;
        if (tag.starts_with("W/")) tag = tag.substr(2);  // a weak comparison, as If-None-Match asks
        if (tag == etag) return true;
    }
    return false;
}

}  // namespace

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Gives the first match, ignoring case, or null. The pointer reaches into headers and is valid
// only until that vector changes.
const std::string* SiteResponse::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return &v;
    return nullptr;
}

// On failure the result is empty and error says why; one bad entry in the headers file rejects the
// whole site.
std::optional<StaticSite> StaticSite::open(const std::string& root, const std::string& headersFile,
                                           std::string& error) {
    StaticSite site;
    char resolved[PATH_MAX];
    if (!realpath(root.c_str(), resolved)) {
        error = "site folder " + root + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Must be free of links, since openBeneath() compares it with other resolved paths.
    site.realRoot_ = resolved;
    int fd = ::open(resolved, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "site folder " + root + ": " + std::strerror(errno);
        return std::nullopt;
    }
    site.root_ = std::make_shared<OpenFile>(fd);
    if (headersFile.empty()) return site;

    std::ifstream in(headersFile, std::ios::binary);
    if (!in) {
        error = "headers file " + headersFile + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions off, broken JSON yields a discarded value, which is not an object, so the
    // next test catches it as well.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "headers file " + headersFile + ": not a JSON object of header names and values";
        return std::nullopt;
    }
    for (const auto& [name, value] : j.items()) {
        if (!isToken(name) || !value.is_string()) {
            error = "headers file " + headersFile + ": \"" + name + "\" is not a header name with a text value";
            return std::nullopt;
        }
        const std::string v = value.get<std::string>();
        // A line break in a value would end the header early and start another. Bytes are read as
        // unsigned so that UTF-8 text is not taken for control characters.
        for (unsigned char c : v) {
            if (c < 0x20 && c != '\t') {
                error = "headers file " + headersFile + ": the value of " + name + " has a control character";
                return std::nullopt;
            }
        }
        if (ownedHeader(name)) {
            error = "headers file " + headersFile + ": " + name + " is set by the server from the file it sends";
            return std::nullopt;
        }
        site.extraHeaders_.emplace_back(name, v);
    }
    return site;
}

// A coding's own entry outweighs "*" in either order: "gzip;q=0, *" refuses gzip and accepts br.
// Weights are only compared with zero, never ranked, and a coding that nothing covers is refused,
// as with an empty header.
bool StaticSite::accepts(const std::string& acceptEncoding, const std::string& coding) {
    std::optional<bool> named, star;
    std::stringstream list(acceptEncoding);
    std::string item;
    while (std::getline(list, item, ',')) {
        std::stringstream parts(item);
        std::string name, param;
        std::getline(parts, name, ';');
        const auto b = name.find_first_not_of(" \t"), e = name.find_last_not_of(" \t");
        if (b == std::string::npos) continue;
        name = name.substr(b, e - b + 1);
        double q = 1.0;
        while (std::getline(parts, param, ';')) {
            const auto pb = param.find_first_not_of(" \t");
            if (pb != std::string::npos && (param.compare(pb, 2, "q=") == 0 || param.compare(pb, 2, "Q=") == 0))
                q = std::strtod(param.c_str() + pb + 2, nullptr);
        }
        if (strcasecmp(name.c_str(), coding.c_str()) == 0) named = q > 0;
        else if (name == "*") star = q > 0;
    }
    return named ? *named : star.value_or(false);
}

std::string StaticSite::contentType(const std::string& fileName) {
    const auto slash = fileName.rfind('/');
    const auto dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "application/octet-stream";
    std::string ext = fileName.substr(dot);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto it = types().find(ext);
    return it == types().end() ? "application/octet-stream" : it->second;
}

SiteResponse StaticSite::serve(const SiteRequest& request) const {
    SiteResponse r;
    // Put in first, so every answer carries them, errors and redirects too.
    r.headers = extraHeaders_;
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    if (request.method != "GET" && request.method != "HEAD") {
        r.status = 405;
        r.headers.emplace_back("Allow", "GET, HEAD");
        r.body = "method not allowed\n";
        return r;
    }
    const std::optional<std::string> rel = relativePath(request.path);
    bool isDir = false;
    std::optional<Found> plain = rel ? openRegular(root_->fd(), realRoot_, *rel, &isDir) : std::nullopt;
    if (!plain) {
        if (isDir) {
            r.status = 301;
            // Reached only when relativePath() accepted the path. It refuses an empty first
            // segment, so the target cannot begin with "//" and be read as another host.
            r.headers.emplace_back("Location", request.path + "/");
            r.body = "moved to " + request.path + "/\n";
        } else {
            r.status = 404;
            r.body = "not found\n";
        }
        return r;
    }

    // The precompressed side file the browser takes, best first; the plain file otherwise.
    Found chosen = std::move(*plain);
    std::string coding;
    // For "app.js" this tries "app.js.br", then "app.js.gz"; a side file that is missing just
    // leads to the next. This order decides, not the client's weights.
    for (const char* c : {"br", "gzip"}) {
        if (!accepts(request.acceptEncoding, c)) continue;
        const std::string side = *rel + (c == std::string("br") ? ".br" : ".gz");
        if (auto found = openRegular(root_->fd(), realRoot_, side, nullptr)) {
            chosen = std::move(*found);
            coding = c;
            break;
        }
    }

    // Built from the chosen file and its coding, so the plain and compressed forms get different
    // tags. The longest is three 16-digit numbers, two dashes, two quotes, "-gzip" and the final
    // zero: 58 bytes.
    char etag[96];
    std::snprintf(etag, sizeof etag, "\"%llx-%llx-%llx%s%s\"", (unsigned long long)chosen.st.st_ino,
                  (unsigned long long)chosen.st.st_size,
                  (unsigned long long)chosen.st.st_mtim.tv_sec * 1000000000ull + chosen.st.st_mtim.tv_nsec,
                  coding.empty() ? "" : "-", coding.c_str());
    // Names carrying a digest of their bytes never change; every other name is
    // checked again each time (cheaply, by its ETag).
    static const std::regex versioned(R"(\.[0-9a-f]{8,}\.[A-Za-z0-9]+$)");
    // "app.0123abcd.js" matches; "app.0123abc.js", with seven digits, does not. Plain decimal
    // digits match too, as in "a.12345678.txt". A file so named must not change in place, since
    // browsers may keep it for 31536000 seconds, 365 days.
    const bool immutable = std::regex_search(*rel, versioned);
    r.headers.emplace_back("Cache-Control", immutable ? "public, max-age=31536000, immutable" : "no-cache");
    r.headers.emplace_back("ETag", etag);
    // Sent with the plain file as well, or a shared cache could hand one client's coding to
    // another that cannot read it.
    r.headers.emplace_back("Vary", "Accept-Encoding");
    // Taken from the requested name: "app.js.br" would come out as application/octet-stream.
    r.contentType = contentType(*rel);
    if (!coding.empty()) r.headers.emplace_back("Content-Encoding", coding);
    // Comes after the caching headers so that a 304 carries them too; the opened file is closed on
    // return.
    if (!request.ifNoneMatch.empty() && etagListed(request.ifNoneMatch, etag)) {
        r.status = 304;
        return r;
    }
    r.status = 200;
    // HEAD gets the same size and file as GET; leaving out the body is up to the caller.
    r.fileSize = uint64_t(chosen.st.st_size);
    r.file = std::move(chosen.file);
    return r;
}

}  // namespace server
