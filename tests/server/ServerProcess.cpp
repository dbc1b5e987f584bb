/*
 * Runs the server as a child process, with stdout on a pipe and stderr in an unlinked temporary
 * file. The constructor forks, then reads the pipe until the port is known, the output ends or 30
 * seconds pass. Ending goes through wait(), which reaps the child and gathers the remaining
 * output; stop() signals first, and the destructor kills a child not yet waited for.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace servertest {

std::string serverBinary() { return std::string(FUWARIKA_BINARY_DIR) + "/bin/fuwarika-server"; }

namespace {

void drain(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        into.append(buffer, size_t(n));
    }
}

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> args, std::map<std::string, std::string> env,
                             std::vector<int> cpus) {
    bool hasPort = false;
    for (const auto& a : args) hasPort = hasPort || a == "--port";
    if (!hasPort && !env.count("FUWARIKA_WEB_PORT")) {
        args.push_back("--port");
        args.push_back("0");
    }
    // stderr into a file: an access log never fills a pipe nobody reads.
    char errName[] = "/tmp/fuwarika-server-stderr-XXXXXX";
    const int errFile = mkstemp(errName);
    // The open descriptor keeps the file alive without its name, so nothing is left to remove.
    unlink(errName);
    int out[2];
    if (errFile < 0 || pipe2(out, O_CLOEXEC) != 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    pid_ = fork();
    if (pid_ == 0) {
        if (!cpus.empty()) sched_setaffinity(0, sizeof set, &set);
        dup2(out[1], 1);
        dup2(errFile, 2);
        unsetenv("FUWARIKA_WEB_PORT");
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        std::string binary = serverBinary();
        argv.push_back(binary.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies early ends the read below
    // instead of running out the deadline.
    close(out[1]);
    out_ = out[0];
    err_ = errFile;
    // The line it prints once it listens, or its end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        if (read(out_, &c, 1) != 1) break;
        output_ += c;
        if (c != '\n') continue;
        const auto at = output_.find("listening at http://");
        if (at != std::string::npos) {
            const auto colon = output_.find(':', at + 20);
            port_ = std::atoi(output_.c_str() + colon + 1);
            break;
        }
    }
}

std::string ServerProcess::errors() const {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        // pread leaves the file offset alone; the child shares it and would otherwise write its
        // next lines in the wrong place.
        const ssize_t n = pread(err_, buffer, sizeof buffer, at);
        if (n <= 0) return text;
        text.append(buffer, size_t(n));
        at += n;
    }
}

int ServerProcess::wait() {
    if (pid_ <= 0) return status_;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A process the server started may still hold the write end, so a blocking read might never
    // see the end.
    fcntl(out_, F_SETFL, O_NONBLOCK);
    drain(out_, output_);
    lseek(err_, 0, SEEK_SET);
    drain(err_, output_);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

int ServerProcess::stop(int signal) {
    if (pid_ > 0) kill(pid_, signal);
    return wait();
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) stop(SIGKILL);
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

}  // namespace servertest
