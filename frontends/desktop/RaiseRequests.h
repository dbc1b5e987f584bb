// A second game started on a folder the first one holds asks the first to come to
// the front instead of starting: a local socket of the first game's, named after
// the folder's lock (abstract, so it leaves no file and needs no path), on which a
// connection means only "show yourself". It carries nothing else, so anyone who
// can reach it can do no more than raise the window.
#pragma once

#include <string>

namespace desktop {

class RaiseRequests {
public:
    // Listens for requests about the lock named `key` (FolderLock::key()); where the
    // platform has no such sockets it listens for nothing.
    explicit RaiseRequests(const std::string& key);
    ~RaiseRequests();
    RaiseRequests(const RaiseRequests&) = delete;
    RaiseRequests& operator=(const RaiseRequests&) = delete;

    // Whether a request came since the last call (never waits).
    bool asked();

    // Asks the game holding the lock `key` to come to the front; false when nobody
    // listens (a game that cannot be raised, such as the headless runner).
    static bool ask(const std::string& key);

private:
    int fd_ = -1;
};

}  // namespace desktop
