// The web site as fuwarika-server hands it out: the side file the browser takes,
// types and caching, and nothing outside the site folder, whatever the path says.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <httplib.h>

#include "ServerProcess.h"
#include "StaticSite.h"
#include "support/Paths.h"

namespace {

namespace fs = std::filesystem;
using server::SiteRequest;
using server::SiteResponse;
using server::StaticSite;

// Missing parent folders are made first, so "sub/index.html" needs no step of its own. The
// temporary stream closes at the end of the statement, so the bytes are written before the next
// line runs. An existing file is replaced whole.
void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Gives the answer's bytes wherever they are held: in memory as the body, or behind an open file.
// pread reads from offset 0 without moving the file's own position, and a file shorter than
// fileSize fails the check.
std::string sent(const SiteResponse& r) {
    if (!r.file) return r.body;
    std::string bytes(r.fileSize, '\0');
    EXPECT_EQ(pread(r.file->fd(), bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    return bytes;
}

// A site beside a secret file it must never hand out.
struct SiteFixture : ::testing::Test {
    // Declared before root, whose initialiser uses it. The secret and the headers files go here,
    // one level above the folder that is served.
    fs::path base = testsupport::makeTempDir("static-site");
    fs::path root = base / "site";
    void SetUp() override {
        write(base / "secret.txt", "outside");
        // Each file has its own text, so the body alone tells which file was served.
        write(root / "index.html", "<html>");
        write(root / "game.js", "plain js");
        write(root / "game.js.br", "br js");
        write(root / "game.js.gz", "gz js");
        write(root / "fuwarika.wasm", "wasm");
        // There is no .br beside this one, so a browser that takes both codings must get gzip.
        write(root / "fuwarika.wasm.gz", "gz wasm");
        write(root / "app.3f9a1c2b.js", "versioned");
        write(root / "sub/index.html", "sub index");
        write(root / ".hidden", "hidden");
        fs::create_symlink(base / "secret.txt", root / "escape.txt");
        fs::create_symlink("../secret.txt", root / "sub" / "up.txt");
        // A relative link resolves from its own folder, so this one stays inside the site and is
        // served.
        fs::create_symlink("game.js", root / "alias.js");
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
        // server that waited on it would hang the test.
        mkfifo((root / "pipe").c_str(), 0644);
    }
    StaticSite site(const std::string& headers = "") {
        std::string error;
        auto s = StaticSite::open(root.string(), headers, error);
        EXPECT_TRUE(s) << error;
        return std::move(*s);
    }
};

TEST_F(SiteFixture, ServesTheFileAndTheSideFileTheBrowserTakes) {
    struct Case {
        const char* name;
        // A std::string rather than a char pointer because of the NUL case: 8 characters, the NUL
        // and 4 more make the 13 given there. Cut at the NUL, the path would be /game.js, which is
        // answered 200.
        std::string path;
        const char* acceptEncoding;
        int status;
        // nullptr leaves the body unchecked, and type below works the same way. coding is compared
        // for 200 answers only.
        const char* body;
        const char* coding;  // "" for none
        const char* type;
    };
    const Case cases[] = {
        {"the folder is its index", "/", "", 200, "<html>", "", "text/html; charset=utf-8"},
        {"brotli first", "/game.js", "gzip, deflate, br", 200, "br js", "br", "text/javascript; charset=utf-8"},
        {"gzip when brotli is refused", "/game.js", "br;q=0, gzip", 200, "gz js", "gzip", nullptr},
        {"the plain file without either", "/game.js", "identity", 200, "plain js", "", nullptr},
        {"no header, no coding", "/game.js", "", 200, "plain js", "", nullptr},
        {"any coding", "/game.js", "*", 200, "br js", "br", nullptr},
        {"only the side files there are", "/fuwarika.wasm", "br, gzip", 200, "gz wasm", "gzip", "application/wasm"},
        {"a link inside the site", "/alias.js", "", 200, "plain js", "", nullptr},
        {"a sub folder's index", "/sub/", "", 200, "sub index", "", nullptr},
        {"a folder without its slash", "/sub", "", 301, nullptr, "", nullptr},
        {"missing", "/nothing.js", "", 404, nullptr, "", nullptr},
        {"up and out", "/../secret.txt", "", 404, nullptr, "", nullptr},
        {"down, up and out", "/sub/../../secret.txt", "", 404, nullptr, "", nullptr},
        {"a link out", "/escape.txt", "", 404, nullptr, "", nullptr},
        {"a relative link out", "/sub/up.txt", "", 404, nullptr, "", nullptr},
        {"a hidden name", "/.hidden", "", 404, nullptr, "", nullptr},
        {"a backslash", "/..\\secret.txt", "", 404, nullptr, "", nullptr},
        {"a NUL byte", std::string("/game.js\0.txt", 13), "", 404, nullptr, "", nullptr},
        {"a FIFO, never waited on", "/pipe", "", 404, nullptr, "", nullptr},
        {"no leading slash", "game.js", "", 404, nullptr, "", nullptr},
    };
    StaticSite s = site();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteRequest req;
        req.path = c.path;
        req.acceptEncoding = c.acceptEncoding;
        SiteResponse r = s.serve(req);
        EXPECT_EQ(r.status, c.status);
        // A null pointer must not reach the comparison with a string.
        if (c.body) {
            EXPECT_EQ(sent(r), c.body);
        }
        // Redirects and refusals must not carry an open file. The coding and Vary checks below are
        // for 200 answers, so the other cases end here.
        if (c.status != 200) {
            EXPECT_FALSE(r.file);
            continue;
        }
        // header gives a null pointer when the header is absent, which is turned into "" to match
        // the table.
        const std::string* coding = r.header("Content-Encoding");
        EXPECT_EQ(coding ? *coding : "", c.coding);
        // Vary is wanted even when the plain file is sent: the choice still depended on
        // Accept-Encoding, and a shared cache has to know that.
        ASSERT_TRUE(r.header("Vary"));
        EXPECT_EQ(*r.header("Vary"), "Accept-Encoding");
        if (c.type) {
            EXPECT_EQ(r.contentType, c.type);
        }
    }
    SiteRequest dir;
    dir.path = "/sub";
    EXPECT_EQ(*s.serve(dir).header("Location"), "/sub/");
}

TEST_F(SiteFixture, EtagRevalidatesEachCodingApartAndVersionedNamesAreKept) {
    StaticSite s = site();
    SiteRequest req;
    req.path = "/game.js";
    req.acceptEncoding = "br";
    SiteResponse first = s.serve(req);
    ASSERT_TRUE(first.header("ETag"));
    const std::string etag = *first.header("ETag");
    EXPECT_EQ(*first.header("Cache-Control"), "no-cache");

    // The matching tag is second in the list, so comparing the whole header with the tag would not
    // find it.
    req.ifNoneMatch = "\"other\", " + etag;
    SiteResponse again = s.serve(req);
    EXPECT_EQ(again.status, 304);
    EXPECT_FALSE(again.file);
    EXPECT_EQ(*again.header("ETag"), etag);

    // The same tag is not the gzip file's: a cache holding brotli must not answer a gzip-only browser.
    req.acceptEncoding = "gzip";
    // If-None-Match still holds the brotli tag here, so the 200 shows that it did not match the
    // gzip file.
    SiteResponse gz = s.serve(req);
    EXPECT_EQ(gz.status, 200);
    EXPECT_NE(*gz.header("ETag"), etag);

    // The part between the dots marks the name as versioned, so the answer may be kept for 365 *
    // 86400 = 31536000 seconds. game.js has no such part and must be asked about again each time.
    SiteRequest versioned;
    versioned.path = "/app.3f9a1c2b.js";
    EXPECT_EQ(*s.serve(versioned).header("Cache-Control"), "public, max-age=31536000, immutable");
}

TEST_F(SiteFixture, HeadersFileIsAddedToEveryAnswerAndChecked) {
    write(base / "headers.json",
          R"({"Content-Security-Policy": "default-src 'self'; frame-ancestors 'none'", "X-Frame-Options": "DENY"})");
    StaticSite s = site((base / "headers.json").string());
    // One path that is found and one that is not: the added headers must be on both answers.
    for (const char* path : {"/", "/nothing"}) {
        SiteRequest req;
        req.path = path;
        SiteResponse r = s.serve(req);
        ASSERT_TRUE(r.header("Content-Security-Policy")) << path;
        EXPECT_EQ(*r.header("Content-Security-Policy"), "default-src 'self'; frame-ancestors 'none'");
        EXPECT_EQ(*r.header("X-Frame-Options"), "DENY");
        // This one is not in headers.json, so it comes from the site itself.
        EXPECT_EQ(*r.header("X-Content-Type-Options"), "nosniff");
    }
    SiteRequest post;
    post.method = "POST";
    post.path = "/";
    EXPECT_EQ(s.serve(post).status, 405);

    struct Bad {
        const char* name;
        const char* text;
    };
    // Each text must make open fail, before anything is served. In the line break case the JSON
    // escapes decode to a real CR and LF, which would end the header and begin a Set-Cookie line.
    for (const Bad& b : {Bad{"not an object", "[1]"}, Bad{"not JSON", "{"}, Bad{"a number value", R"({"A": 1})"},
                         Bad{"a line break in a value", "{\"A\": \"x\\r\\nSet-Cookie: y\"}"},
                         Bad{"a name with a space", R"({"A B": "x"})"},
                         Bad{"a header the server sets", R"({"Content-Type": "text/plain"})"}}) {
        write(base / "bad.json", b.text);
        // New for each pass, so a message left by the case before cannot satisfy the check on the
        // file's name.
        std::string error;
        EXPECT_FALSE(StaticSite::open(root.string(), (base / "bad.json").string(), error)) << b.name;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << b.name;
    }
    std::string error;
    EXPECT_FALSE(StaticSite::open(root.string(), (base / "missing.json").string(), error));
    EXPECT_FALSE(StaticSite::open((base / "no-site").string(), "", error));
}

TEST(AcceptEncoding, NamedQualityWinsOverTheStar) {
    struct Case {
        const char* header;
        const char* coding;
        bool accepted;
    };
    // For "*;q=0, gzip", gzip is named without a quality and so is accepted, while br falls to the
    // star and is refused. Names match whole and in either case: BR is br, but x-gzip is not gzip.
    for (const Case& c :
         {Case{"br", "br", true}, Case{"BR", "br", true}, Case{"gzip;q=0.5", "gzip", true},
          Case{"gzip; q=0", "gzip", false}, Case{"*;q=0, gzip", "gzip", true}, Case{"*;q=0, gzip", "br", false},
          Case{"*, br;q=0", "br", false}, Case{"", "gzip", false}, Case{"x-gzip", "gzip", false}}) {
        EXPECT_EQ(StaticSite::accepts(c.header, c.coding), c.accepted) << c.header << " / " << c.coding;
    }
}

// Through a socket: the bytes of the side file as they are (nothing compressed
// twice), and a port in use said plainly.
TEST_F(SiteFixture, ServerSendsTheSideFileAsItIsAndNamesThePortSettingWhenTaken) {
    servertest::ServerProcess server({"--site", root.string(), "--quiet"});
    ASSERT_GT(server.port(), 0) << server.output();
    httplib::Client client("127.0.0.1", server.port());
    client.set_decompress(false);  // the bytes as sent
    auto r = client.Get("/game.js", {{"Accept-Encoding", "br"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "br js");
    EXPECT_EQ(r->get_header_value("Content-Encoding"), "br");
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    auto head = client.Head("/fuwarika.wasm");
    ASSERT_TRUE(head);
    // The 4 bytes of "wasm", the plain file. HEAD brings the length without the body.
    EXPECT_EQ(head->get_header_value("Content-Length"), "4");
    EXPECT_EQ(head->get_header_value("Content-Type"), "application/wasm");
    auto api = client.Get("/api/v1/nothing");
    ASSERT_TRUE(api);
    EXPECT_EQ(api->status, 404);
    EXPECT_NE(api->body.find("not_found"), std::string::npos);

    // The same port again, as ./scripts/web.sh would give it.
    servertest::ServerProcess second({"--site", root.string()}, {{"FUWARIKA_WEB_PORT", std::to_string(server.port())}});
    // Port 0 is how ServerProcess shows that the server did not come up. The first server must
    // still be running here, or the port would be free.
    EXPECT_EQ(second.port(), 0);
    // Had the second server started after all, waiting for it to exit could hang, so it is stopped
    // instead and the comparison with 3 decides.
    EXPECT_EQ(second.port() ? second.stop() : second.wait(), 3);
    EXPECT_NE(second.output().find("FUWARIKA_WEB_PORT"), std::string::npos) << second.output();
    EXPECT_NE(second.output().find(std::to_string(server.port())), std::string::npos) << second.output();
    EXPECT_EQ(server.stop(), 0);
}

// An answer is written in more than one piece (its head, then its body). With
// Nagle's wait on the server's socket the body waited for the client's delayed
// ACK, 40 ms on every request after the first of a kept-alive connection, as
// browsers ask. The server's end of such a connection, taken from the child
// with pidfd_getfd, must say TCP_NODELAY.
TEST_F(SiteFixture, KeptAliveConnectionsAnswerWithoutNaglesWait) {
    servertest::ServerProcess server({"--site", root.string(), "--quiet"});
    ASSERT_GT(server.port(), 0) << server.output();
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    // Both requests go over one connection, which stays open so that the server's end can be
    // looked at below.
    for (int i = 0; i < 2; ++i) {
        auto r = client.Get("/game.js");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, "plain js");
    }
    const int pidfd = int(syscall(SYS_pidfd_open, server.pid(), 0));
    if (pidfd < 0) GTEST_SKIP() << "pidfd_open: " << std::strerror(errno);
    int connections = 0;
    // Each entry is named by a descriptor number and links to what it refers to, "socket:[...]"
    // for a socket.
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(server.pid()) + "/fd")) {
        // A descriptor may be closed between the listing and this read. With an error code the
        // result is then an empty path, which is skipped, instead of an exception.
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec).string().rfind("socket:", 0) != 0) continue;
        // The copy refers to the same socket as the server's descriptor, so the options read from
        // it are the server's own. Closing the copy leaves the server's connection open.
        const int fd = int(syscall(SYS_pidfd_getfd, pidfd, std::stoi(entry.path().filename().string()), 0));
        if (fd < 0) {
            // GTEST_SKIP returns from the test, so the pidfd has to be closed first.
            close(pidfd);
            GTEST_SKIP() << "pidfd_getfd: " << std::strerror(errno);
        }
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int listening = 0, nodelay = 0;
        socklen_t size = sizeof listening;
        getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size);
        // Listening sockets have no peer, and sockets of other families are not the client's
        // connection, so both are passed over.
        if (!listening && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
            peer.sin_family == AF_INET) {
            // getsockopt writes the length back through this variable, so it is set again before
            // the second call.
            size = sizeof nodelay;
            ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, &size), 0);
            EXPECT_TRUE(nodelay) << "the server's end of the connection from port " << ntohs(peer.sin_port);
            ++connections;
        }
        close(fd);
    }
    close(pidfd);
    // Without this count the test would pass even if the loop had found no connection to check.
    EXPECT_EQ(connections, 1);  // the client's one kept-alive connection
    client.stop();
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
