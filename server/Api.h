// The routes of /api/v1/ on the HTTP server: the caller's secret read from its
// bearer token and turned into its hash at once, the rate limits, the bodies'
// types and sizes, and Service's answers as JSON. A database that fails answers
// 503 with Retry-After; nothing secret reaches a log.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "RateLimit.h"
#include "Service.h"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace server {

struct ApiLimits {
    double perAddress = 50, perAddressBurst = 200;  // every request of an address
    double uploads = 1, uploadsBurst = 20;          // journal pieces of a device
    double writes = 10.0 / 60, writesBurst = 10;    // transfers, restarts, deletions of a device
    double joins = 20.0 / 3600, joinsBurst = 20;    // registrations and redeems of an address
};

class Api {
public:
    Api(Service& service, ApiLimits limits, std::set<std::string> trustedProxies);
    void addRoutes(httplib::Server& http);

    // The caller's address: the peer's, or the last X-Forwarded-For hop when the
    // peer is a proxy we were told to trust.
    std::string address(const httplib::Request& req) const;

private:
    Service& service_;
    std::set<std::string> trustedProxies_;
    RateLimit perAddress_, uploads_, writes_, joins_;
};

}  // namespace server
