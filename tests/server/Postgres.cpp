/*
 * Runs a throwaway PostgreSQL cluster for the tests. The constructor finds an installed version,
 * sets up a cluster in a temporary folder and starts it on a free loopback port; newDatabase then
 * hands out connection URLs into it. Server commands go through run, which depends on user_ and
 * dir_ being set first. A failed setup leaves its reason in error_.
 */
#include "Postgres.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <libpq-fe.h>

#include "support/Paths.h"

namespace servertest {

namespace {

namespace fs = std::filesystem;

// Binding to port 0 lets the kernel pick an unused port, which getsockname reads back; 0 is
// returned when either call fails.
int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// The list is in order of preference, not of age: with 14 and 16 installed, 16 is taken.
std::string findBin() {
    for (const char* v : {"15", "16", "17", "14", "13"}) {
        const std::string bin = std::string("/usr/lib/postgresql/") + v + "/bin";
        if (fs::exists(bin + "/initdb")) return bin;
    }
    return {};
}

}  // namespace

// The log lies beside the cluster folder, so it outlives the cluster's removal. Only exit status 0
// counts as success.
bool Postgres::run(const std::string& command) {
    const std::string line =
        (user_.empty() ? "" : "runuser -u " + user_ + " -- ") + command + " >>" + dir_ + "/../pg-commands.log 2>&1";
    return std::system(line.c_str()) == 0;
}

Postgres::Postgres() {
    bin_ = findBin();
    if (bin_.empty()) {
        error_ = "PostgreSQL is not installed (scripts/deps.sh installs Debian's postgresql)";
        return;
    }
    const std::string base = testsupport::makeTempDir("postgres");
    dir_ = base + "/cluster";
    fs::create_directories(dir_);
    if (geteuid() == 0) {
        // initdb refuses root: the cluster belongs to the package's own user.
        const passwd* pw = getpwnam("postgres");
        if (!pw) {
            error_ = "running as root and there is no postgres user";
            return;
        }
        user_ = "postgres";
        chown(base.c_str(), pw->pw_uid, pw->pw_gid);
        chown(dir_.c_str(), pw->pw_uid, pw->pw_gid);
    }
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    // Trust authentication lets the URLs go without a password, and -N skips syncing to disk,
    // which a throwaway cluster can do without.
    if (!run(bin_ + "/initdb -D " + dir_ + " -A trust -U postgres -E UTF8 --locale=C -N")) {
        error_ = "initdb failed (see " + base + "/pg-commands.log)";
        return;
    }
    port_ = freePort();
    if (!start()) {
        error_ = "pg_ctl start failed (see " + dir_ + "/log)";
        // Port 0 tells the destructor that there is no server to stop.
        port_ = 0;
    }
}

bool Postgres::start() {
    // With -w the call returns once the server is ready, so a connection can follow at once.
    return run(bin_ + "/pg_ctl -D " + dir_ + " -l " + dir_ + "/log -w -o \"-k " + dir_ + " -p " +
               std::to_string(port_) + " -c listen_addresses=127.0.0.1\" start");
}

bool Postgres::stop() { return run(bin_ + "/pg_ctl -D " + dir_ + " -m fast -w stop"); }

Postgres::~Postgres() {
    // The folder goes only after a successful stop; after a failed setup it stays, with the
    // server's log if there is one.
    if (port_ > 0 && stop()) {
        // A cluster is 40 MB to well over a gigabyte (the benchmark's million
        // players) and every test program makes one: unlike the small folders
        // tests keep for inspection, it goes once stopped; its commands' log stays.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

std::string Postgres::newDatabase() {
    // The process id and a counter keep names apart: process 1234 gets t1234_1, then t1234_2.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    // CREATE DATABASE has to be sent from an existing database, and initdb always makes the one
    // called postgres.
    const std::string admin = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres";
    PGconn* c = PQconnectdb(admin.c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    PQclear(r);
    PQfinish(c);
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

Postgres& Postgres::shared() {
    // Built on the first call and shut down by its destructor at normal program exit.
    static Postgres cluster;
    return cluster;
}

}  // namespace servertest
