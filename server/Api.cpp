/*
 * Maps the HTTP routes under /api/v1 onto calls of the service and sends its replies as JSON. A
 * request passes the address limit, then its handler, where most routes check the Authorization
 * header and go on with the hash of the secret instead of the secret itself. Tighter limits for
 * joining, uploading and other writes come after those checks, just before the service call.
 * Exceptions from a handler become 503 or 500 replies. The registered handlers keep a pointer to
 * the Api object, so it must outlive the serving of requests.
 */
#include "Api.h"

#include <chrono>
#include <cstdio>

#include <httplib.h>

#include "Secrets.h"

namespace server {

namespace {

using Handler = std::function<Reply(const httplib::Request&)>;

// A steady clock, so that setting the system time cannot stretch or shorten a wait. Only
// differences between its values mean anything.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_header("Cache-Control", "no-store");
    if (reply.retryAfter > 0) res.set_header("Retry-After", std::to_string(reply.retryAfter));
    // Invalid UTF-8 is replaced because a strict dump would throw, and send runs outside the
    // wrapper's try block.
    res.set_content(reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

Reply limited(int seconds) {
    Reply r = errorReply(429, "rate_limited", "too many requests; try again in " + std::to_string(seconds) + " s");
    r.retryAfter = seconds;
    return r;
}

// The hash of the caller's secret; an empty string and the reply when there is none.
std::string tokenHash(const httplib::Request& req, bool required, Reply& refusal) {
    const std::string header = req.get_header_value("Authorization");
    // Only a missing header makes the caller anonymous; a malformed one is refused even where the
    // token is optional.
    if (header.empty() && !required) return {};
    const std::optional<std::string> token = bearerToken(header);
    if (!token) {
        refusal = errorReply(401, "bad_token", "Authorization: Bearer and the 32 hex digits of the player's secret");
        return {};
    }
    return sha256Hex(*token);
}

bool jsonBody(const httplib::Request& req, Reply& refusal) {
    const std::string type = req.get_header_value("Content-Type");
    // Only the start is compared, so "application/json; charset=utf-8" passes. The body itself is
    // not parsed here.
    if (type.rfind("application/json", 0) != 0) {
        refusal = errorReply(415, "not_json", "the body must be application/json");
        return false;
    }
    return true;
}

}  // namespace

Api::Api(Service& service, ApiLimits l, std::set<std::string> trustedProxies)
    : service_(service),
      trustedProxies_(std::move(trustedProxies)),
      perAddress_(l.perAddress, l.perAddressBurst),
      uploads_(l.uploads, l.uploadsBurst),
      writes_(l.writes, l.writesBurst),
      joins_(l.joins, l.joinsBurst) {}

std::string Api::address(const httplib::Request& req) const {
    // The forwarded header counts only when the peer is a listed proxy, since a client could write
    // any address there and so pick its own limit.
    if (!trustedProxies_.count(req.remote_addr)) return req.remote_addr;
    const std::string forwarded = req.get_header_value("X-Forwarded-For");
    // The last entry is the one the nearest proxy added: "a, b" gives "b". Without a comma the
    // whole header is used, and a blank result falls back to the peer's address.
    const auto comma = forwarded.rfind(',');
    std::string hop = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    const auto b = hop.find_first_not_of(' '), e = hop.find_last_not_of(' ');
    return b == std::string::npos ? req.remote_addr : hop.substr(b, e - b + 1);
}

void Api::addRoutes(httplib::Server& http) {
    // Every route: the address's limit first, then the route's own work; a failing
    // database or a fault of ours is answered, never a dropped connection.
    auto route = [this](Handler handler) {
        // The handler is captured by copy because it is called long after route has returned.
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            if (int wait = perAddress_.take(address(req), nowSeconds())) {
                send(res, limited(wait));
                return;
            }
            try {
                reply = handler(req);
            } catch (const DatabaseUnavailable& e) {
                // The cause goes to the log only; the caller gets a general text.
                std::fprintf(stderr, "fuwarika-server: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
                reply = errorReply(503, "unavailable", "the service's database is unavailable; try again soon");
                reply.retryAfter = 5;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "fuwarika-server: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
                reply = errorReply(500, "internal", "the server failed; nothing of the request was kept");
            }
            send(res, reply);
        };
    };
    auto withToken = [](const httplib::Request& req, bool required, const std::function<Reply(const std::string&)>& f) {
        Reply refusal;
        const std::string hash = tokenHash(req, required, refusal);
        // Refusal is read from the status, which relies on a new Reply starting at 200. An empty
        // hash cannot signal it, as that also stands for an anonymous caller.
        if (refusal.status != 200) return refusal;
        return f(hash);
    };

    // The board read is there for its failure: if it throws, the wrapper answers 503 or 500 and
    // "ok" is never sent.
    http.Get("/api/v1/health", route([this](const httplib::Request&) {
                 service_.board("", "price", "all", 1);  // one read through the database
                 return Reply{200, {{"ok", true}, {"db", service_.engine()}}};
             }));
    http.Post("/api/v1/players", route([this, withToken](const httplib::Request& req) {
                  return withToken(req, true, [&](const std::string& hash) {
                      Reply refusal;
                      // An empty body needs no content type. A refusal here comes before the join
                      // limit and costs nothing from it.
                      if (!req.body.empty() && !jsonBody(req, refusal)) return refusal;
                      // Counted by address, because a caller can make up a new secret, and with it
                      // a new hash, at will.
                      if (int wait = joins_.take(address(req), nowSeconds())) return limited(wait);
                      return service_.registerPlayer(hash, req.body);
                  });
              }));
    http.Get("/api/v1/me", route([this, withToken](const httplib::Request& req) {
                 return withToken(req, true, [&](const std::string& hash) { return service_.me(hash); });
             }));
    http.Delete("/api/v1/me", route([this, withToken](const httplib::Request& req) {
                    return withToken(req, true, [&](const std::string& hash) {
                        // Deleting, transferring and restarting draw on this one budget per
                        // player.
                        if (int wait = writes_.take(hash, nowSeconds())) return limited(wait);
                        return service_.remove(hash);
                    });
                }));
    http.Post("/api/v1/journal", route([this, withToken](const httplib::Request& req) {
                  return withToken(req, true, [&](const std::string& hash) {
                      Reply refusal;
                      if (!jsonBody(req, refusal)) return refusal;
                      if (int wait = uploads_.take(hash, nowSeconds())) return limited(wait);
                      return service_.upload(hash, req.body);
                  });
              }));
    http.Get(R"(/api/v1/boards/([a-z]+))", route([this, withToken](const httplib::Request& req) {
                 return withToken(req, false, [&](const std::string& hash) {
                     const std::string span = req.has_param("span") ? req.get_param_value("span") : "all";
                     int limit = 100;
                     if (req.has_param("limit")) {
                         const std::string l = req.get_param_value("limit");
                         // One to three digits keep stoi from throwing or overflowing: "50" gives
                         // 50, while "", "-5" and "1000" give -1, which is passed on for the
                         // service to judge.
                         limit = l.size() > 0 && l.size() <= 3 && l.find_first_not_of("0123456789") == std::string::npos
                                     ? std::stoi(l)
                                     : -1;
                     }
                     return service_.board(hash, req.matches[1], span, limit);
                 });
             }));
    http.Post("/api/v1/transfer", route([this, withToken](const httplib::Request& req) {
                  return withToken(req, true, [&](const std::string& hash) {
                      if (int wait = writes_.take(hash, nowSeconds())) return limited(wait);
                      return service_.transfer(hash);
                  });
              }));
    http.Post("/api/v1/transfer/redeem", route([this, withToken](const httplib::Request& req) {
                  return withToken(req, true, [&](const std::string& hash) {
                      Reply refusal;
                      if (!jsonBody(req, refusal)) return refusal;
                      // Shares the address's budget with registration, so a fresh secret brings no
                      // further tries.
                      if (int wait = joins_.take(address(req), nowSeconds())) return limited(wait);
                      return service_.redeem(hash, req.body);
                  });
              }));
    http.Post("/api/v1/chain/restart", route([this, withToken](const httplib::Request& req) {
                  return withToken(req, true, [&](const std::string& hash) {
                      if (int wait = writes_.take(hash, nowSeconds())) return limited(wait);
                      return service_.restart(hash);
                  });
              }));
}

}  // namespace server
