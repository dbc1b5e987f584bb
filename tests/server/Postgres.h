// A PostgreSQL cluster of the test's own, from Debian's postgresql package: a
// temporary directory, initdb, pg_ctl on a free port of 127.0.0.1 (and a socket in
// that directory), stopped and removed at the end. As root (CI) it runs as the package's
// `postgres` user, since initdb refuses root.
#pragma once

#include <string>

namespace servertest {

class Postgres {
public:
    // Starts the cluster; ok() is false (and error() says why) when it could not.
    Postgres();
    ~Postgres();
    Postgres(const Postgres&) = delete;
    Postgres& operator=(const Postgres&) = delete;

    bool ok() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // A fresh database of its own, and the URI that reaches it.
    std::string newDatabase();
    // Stops and starts the cluster (the server sees its database go away and come back).
    bool stop();
    bool start();

    // The one cluster of a test program, started on first use.
    static Postgres& shared();

private:
    bool run(const std::string& command);
    std::string dir_, bin_, user_, error_;
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace servertest
