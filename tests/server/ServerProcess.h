// fuwarika-server as the tests start it: a child process with its own options,
// its port read from the line it prints once it listens, ended at the end of the
// test (or killed with -9 where a test wants that).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace servertest {

std::string serverBinary();

class ServerProcess {
public:
    // Starts the server with `args` (plus --port 0 unless a port is given) and
    // waits for its "listening" line; port() is 0 and output() says why when it
    // did not come.
    // `cpus`: the cores it (and its replay workers) may run on, none: any.
    explicit ServerProcess(std::vector<std::string> args, std::map<std::string, std::string> env = {},
                           std::vector<int> cpus = {});
    ~ServerProcess();

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // What it wrote on stdout and stderr so far (stderr once it has ended).
    const std::string& output() const { return output_; }
    // What it wrote on stderr so far, while it runs.
    std::string errors() const;
    // Sends the signal and waits; the exit status as the shell shows it (128 + n for a signal).
    int stop(int signal = SIGTERM);
    // Waits for an exit that is coming on its own.
    int wait();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int out_ = -1, err_ = -1;
    std::string output_;
    int status_ = -1;
};

}  // namespace servertest
