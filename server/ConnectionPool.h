// The idle connections of one database engine, shared by the request threads: a
// transaction takes one (a new one when none is idle or none still works) and
// gives it back when done; one that no longer works is dropped.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

// `Connection` is made from the database's address and says whether it still works (healthy()).
template <class Connection>
class ConnectionPool {
public:
    explicit ConnectionPool(std::string address) : address_(std::move(address)) {}

    std::unique_ptr<Connection> take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (!idle_.empty()) {
                std::unique_ptr<Connection> c = std::move(idle_.back());
                idle_.pop_back();
                if (c->healthy()) return c;
            }
        }
        return std::make_unique<Connection>(address_);
    }

    void give(std::unique_ptr<Connection> c) {
        if (!c || !c->healthy()) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.size() < kMaxIdle) idle_.push_back(std::move(c));
    }

private:
    static constexpr size_t kMaxIdle = 32;
    std::string address_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace server
