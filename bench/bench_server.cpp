// bench_server: fuwarika-server under load on 127.0.0.1, on SQLite or on a
// PostgreSQL cluster of its own. The boards are seeded with M players (a million
// by default, scores spread over eight orders of magnitude); then C simulated
// players at once upload P verified plays (each a one-play session the runner
// recorded from the seed the server gave that player), each followed by two reads
// of the price board (its top 100, a rank and ten neighbours): as that player, and
// as a seeded player anywhere in the million. The server and its replay workers run on the cores of --cpus
// (0,1: the goal is for two); the simulated players on the others.
//
//   build/bin/bench_server [--db sqlite|postgresql] [--players M] [--plays P] [--clients C] [--cpus 0,1]
//
// PostgreSQL runs as its own processes on whatever cores the machine gives it, as
// a database machine of its own would; SQLite runs inside the server's two cores.
// The rank query's figure is the whole board read as a player makes it (the
// caller, the top 100, its rank and ten neighbours, each ranked), under the load,
// on a connection kept alive as a browser keeps it.
// Left out: TLS (the proxy's), the network beyond the loopback, the recording of
// the pieces (made before the clock starts, as the players' own devices would),
// and the seeding itself (timed and printed apart). Bounded: P uploads, two
// board reads after each, and --seconds of load at most.
// Last line: server: P plays/s verified, p99 L ms, rank query p99 Q ms at M players
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <sched.h>
#include <sstream>
#include <thread>

#include <httplib.h>

#include "Boards.h"
#include "Database.h"
#include "PieceRecorder.h"
#include "Postgres.h"
#include "Secrets.h"
#include "ServerProcess.h"
#include "ServiceFixture.h"
#include "engine/render/TextureCache.h"
#include "support/Paths.h"

namespace {

using Clock = std::chrono::steady_clock;
using server::SqlValue;

struct Settings {
    std::string db = "sqlite";
    long players = 1'000'000;
    int plays = 300, clients = 8;
    double seconds = 120;
    std::vector<int> cpus = {0, 1};
    long seededDevices = 10'000;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - 1)];
}

std::string token(uint64_t i) {
    char t[33];
    std::snprintf(t, sizeof t, "%016llx%016llx", 0xbe9c4000ull + (unsigned long long)(i >> 32), (unsigned long long)i);
    return t;
}

// The boards as a million players would have left them: players, their price
// scores all time and the rank tree's counts, written in large statements.
void seed(server::Database& db, const Settings& s) {
    std::mt19937_64 random(4821);
    std::map<std::pair<int, int64_t>, int64_t> tree;
    const long batch = 400;
    for (long from = 0; from < s.players; from += batch * 50) {
        db.transact([&](server::SqlTx& tx) {
            for (long b = from; b < std::min(s.players, from + batch * 50); b += batch) {
                const long n = std::min(batch, s.players - b);
                std::string players =
                    "INSERT INTO players (id, name, created_at, standing, profile, chain_seq,"
                    " chain_taken, chain_random, piece_profile, piece_random, piece_digests) VALUES ";
                std::string scores = "INSERT INTO scores (board, period, player_id, score, at) VALUES ";
                // Sized first and filled in place (GCC warns of the variants' moves otherwise).
                std::vector<SqlValue> pp(size_t(2 * n)), sp(size_t(2 * n));
                for (long i = 0; i < n; ++i) {
                    const int64_t id = b + i + 1;
                    // Prices from 1 to 10^8 yen, as many in each order of magnitude.
                    const int64_t score = int64_t(std::pow(10.0, std::uniform_real_distribution<double>(0, 8)(random)));
                    const std::string k = std::to_string(2 * i + 1), l = std::to_string(2 * i + 2);
                    players += std::string(i ? "," : "") + "($" + k + ", $" + l +
                               ", 0, 'verified', '', 0, 0, '{}', '', '', '[]')";
                    scores += std::string(i ? "," : "") + "(1, 0, $" + k + ", $" + l + ", 0)";
                    pp[size_t(2 * i)] = id;
                    pp[size_t(2 * i + 1)] = "種から #" + std::to_string(id);
                    sp[size_t(2 * i)] = id;
                    sp[size_t(2 * i + 1)] = score;
                    for (int level = 0; level < server::boards::kLevels; ++level) ++tree[{level, score >> (4 * level)}];
                }
                tx.exec(players, pp);
                tx.exec(scores, sp);
            }
        });
    }
    std::vector<std::pair<std::pair<int, int64_t>, int64_t>> rows(tree.begin(), tree.end());
    for (size_t from = 0; from < rows.size(); from += batch * 50) {
        db.transact([&](server::SqlTx& tx) {
            for (size_t b = from; b < std::min(rows.size(), from + batch * 50); b += batch) {
                std::string sql = "INSERT INTO score_tree (board, period, level, prefix, count) VALUES ";
                const size_t n = std::min(rows.size(), b + batch) - b;
                std::vector<SqlValue> p(3 * n);
                for (size_t i = 0; i < n; ++i) {
                    sql += std::string(i ? "," : "") + "(1, 0, $" + std::to_string(3 * i + 1) + ", $" +
                           std::to_string(3 * i + 2) + ", $" + std::to_string(3 * i + 3) + ")";
                    p[3 * i] = int64_t(rows[b + i].first.first);
                    p[3 * i + 1] = rows[b + i].first.second;
                    p[3 * i + 2] = rows[b + i].second;
                }
                tx.exec(sql, p);
            }
        });
    }
    // Devices for some of them, so the board is read as players anywhere in it.
    db.transact([&](server::SqlTx& tx) {
        for (long i = 0; i < s.seededDevices; ++i) {
            const int64_t player = 1 + int64_t(random() % uint64_t(s.players));
            tx.exec(
                "INSERT INTO devices (token_hash, player_id, writer, created_at) VALUES ($1, $2, 1, 0)"
                " ON CONFLICT DO NOTHING",
                {server::sha256Hex(token(uint64_t(i))), player});
        }
    });
}

struct Timed {
    int status = 0;
    double ms = 0;
    std::string body;
};

// A client as a browser is one: its connection kept alive from request to request
// and no Nagle wait on what it sends (a fresh connection for every request would
// count a handshake in each read and hide what a kept-alive one meets).
void likeABrowser(httplib::Client& client) {
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
}

Timed request(httplib::Client& client, const std::string& method, const std::string& path, const std::string& tok,
              const std::string& address, const std::string& body = "") {
    httplib::Headers h = {{"Authorization", "Bearer " + tok}, {"X-Forwarded-For", address}};
    const auto t0 = Clock::now();
    httplib::Result r =
        method == "GET" ? client.Get(path.c_str(), h) : client.Post(path.c_str(), h, body, "application/json");
    Timed t;
    t.ms = ms(Clock::now() - t0);
    if (r) {
        t.status = r->status;
        t.body = r->body;
    }
    return t;
}

std::string address(long i) {
    return "10." + std::to_string((i >> 16) & 255) + "." + std::to_string((i >> 8) & 255) + "." +
           std::to_string(i & 255);
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--db") s.db = v;
        else if (a == "--players") s.players = std::atol(v.c_str());
        else if (a == "--plays") s.plays = std::atoi(v.c_str());
        else if (a == "--clients") s.clients = std::atoi(v.c_str());
        else if (a == "--seconds") s.seconds = std::atof(v.c_str());
        else if (a == "--cpus") {
            s.cpus.clear();
            std::stringstream list(v);
            for (std::string cpu; std::getline(list, cpu, ',');) s.cpus.push_back(std::atoi(cpu.c_str()));
        } else {
            std::fprintf(stderr, "bench_server: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    s.seededDevices = std::min(s.seededDevices, s.players);

    // The database and its million.
    std::unique_ptr<servertest::Postgres> pg;
    std::string dbAddress;
    if (s.db == "postgresql") {
        pg = std::make_unique<servertest::Postgres>();
        if (!pg->ok()) {
            std::fprintf(stderr, "bench_server: %s\n", pg->error().c_str());
            return 1;
        }
        dbAddress = pg->newDatabase();
    } else {
        dbAddress = "sqlite:" + testsupport::makeTempDir("bench-server") + "/fuwarika.db";
    }
    std::string error;
    auto t0 = Clock::now();
    {
        auto db = server::Database::open(dbAddress, error);
        if (!db) {
            std::fprintf(stderr, "bench_server: %s\n", error.c_str());
            return 1;
        }
        seed(*db, s);
        // What autovacuum would have done by the time a million had played.
        if (s.db == "postgresql") db->transact([](server::SqlTx& tx) { tx.exec("ANALYZE"); });
    }
    std::printf("seeded %ld players on %s in %.1f s\n", s.players, s.db.c_str(), ms(Clock::now() - t0) / 1000);

    servertest::ServerProcess srv({"--db", dbAddress, "--resources", std::string(FUWARIKA_SOURCE_DIR) + "/resources",
                                   "--trust-proxy", "127.0.0.1", "--quiet"},
                                  {}, s.cpus);
    if (!srv.port()) {
        std::fprintf(stderr, "bench_server: the server did not start: %s\n", srv.output().c_str());
        return 1;
    }

    // The simulated players keep off the server's cores (when there are others).
    {
        cpu_set_t mine;
        CPU_ZERO(&mine);
        sched_getaffinity(0, sizeof mine, &mine);
        cpu_set_t others = mine;
        for (int c : s.cpus) CPU_CLR(c, &others);
        if (CPU_COUNT(&others) > 0) sched_setaffinity(0, sizeof others, &others);
    }

    // The players who will play: registered, and their one play recorded from their seed.
    engine::render::TextureCache::keepForTheProcess(true);
    server::ReplaySettings rs;
    rs.resources = std::string(FUWARIKA_SOURCE_DIR) + "/resources";
    rs.scratchDir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    struct Player {
        std::string token, address, piece;
    };
    std::vector<Player> players(size_t(s.plays));
    t0 = Clock::now();
    {
        httplib::Client client("127.0.0.1", srv.port());
        likeABrowser(client);
        for (int i = 0; i < s.plays; ++i) {
            Player& p = players[size_t(i)];
            p.token = token(uint64_t(1'000'000'000 + i));
            p.address = address(100'000 + i);
            Timed joined = request(client, "POST", "/api/v1/players", p.token, p.address, "{}");
            if (joined.status != 201) {
                std::fprintf(stderr, "bench_server: registration %d: %d %s\n", i, joined.status, joined.body.c_str());
                return 1;
            }
            server::SessionToRecord r;
            r.script = servertest::onePlayScript(true);
            r.start = {server::defaultProfile(),
                       server::ChainRandom{nlohmann::json::parse(joined.body)["seed"].get<uint32_t>(), {}}};
            server::RecordedSession rec = server::recordSession(r, rs);
            if (!rec.ok) {
                std::fprintf(stderr, "bench_server: recording %d: %s\n", i, rec.error.c_str());
                return 1;
            }
            p.piece = server::pieceJson(rec.piece).dump();
        }
    }
    std::printf("recorded %d one-play sessions in %.1f s\n", s.plays, ms(Clock::now() - t0) / 1000);

    // The load: uploads and board reads at once.
    std::atomic<int> nextPlay{0}, accepted{0}, refused{0}, readErrors{0};
    std::mutex m;
    std::vector<double> uploadMs, readMs;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.seconds));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    std::atomic<int64_t> lastUpload{0};
    for (int c = 0; c < s.clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", srv.port());
            likeABrowser(client);
            client.set_read_timeout(120);
            std::mt19937 random{unsigned(c)};
            for (;;) {
                if (Clock::now() > deadline) return;
                const int i = nextPlay++;
                if (i >= s.plays) return;
                // A play uploaded, then the board read as a player would after it: as
                // this player, and as a seeded player somewhere in the million.
                const Player& p = players[size_t(i)];
                Timed up = request(client, "POST", "/api/v1/journal", p.token, p.address, p.piece);
                const long who = long(random() % uint32_t(s.seededDevices));
                Timed own = request(client, "GET", "/api/v1/boards/price", p.token, p.address);
                Timed other = request(client, "GET", "/api/v1/boards/price", token(uint64_t(who)), address(who));
                std::lock_guard<std::mutex> lock(m);
                uploadMs.push_back(up.ms);
                if (up.status == 200 && up.body.find("\"accepted\"") != std::string::npos) ++accepted;
                else if (refused++ < 3)
                    std::fprintf(stderr, "upload: %d %s\n", up.status, up.body.substr(0, 300).c_str());
                lastUpload = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
                for (const Timed* t : {&own, &other}) {
                    readMs.push_back(t->ms);
                    if (t->status != 200 && readErrors++ < 3)
                        std::fprintf(stderr, "read: %d %s\n", t->status, t->body.substr(0, 300).c_str());
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    const double uploadSeconds = double(lastUpload.load()) / 1e6;
    const double playsPerSecond = uploadSeconds > 0 ? accepted / uploadSeconds : 0;
    std::printf("uploads: %d accepted, %d refused in %.2f s; p50 %.1f ms, p99 %.1f ms\n", accepted.load(),
                refused.load(), uploadSeconds, percentile(uploadMs, 0.5), percentile(uploadMs, 0.99));
    std::printf(
        "board reads (top 100, own rank, 10 neighbours): %zu, %d failed; p50 %.2f ms, p90 %.2f ms, p99 %.2f ms\n",
        readMs.size(), readErrors.load(), percentile(readMs, 0.5), percentile(readMs, 0.9), percentile(readMs, 0.99));
    // The same reads with no uploads going on, one at a time.
    std::vector<double> idleMs;
    {
        httplib::Client client("127.0.0.1", srv.port());
        likeABrowser(client);
        std::mt19937 random{99};
        for (int i = 0; i < 300; ++i) {
            const long who = long(random() % uint32_t(s.seededDevices));
            idleMs.push_back(request(client, "GET", "/api/v1/boards/price", token(uint64_t(who)), address(who)).ms);
        }
    }
    std::printf("board reads alone: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms\n", percentile(idleMs, 0.5),
                percentile(idleMs, 0.9), percentile(idleMs, 0.99));
    srv.stop();
    std::printf("server: %.0f plays/s verified, p99 %.0f ms, rank query p99 %.1f ms at %ld players\n", playsPerSecond,
                percentile(uploadMs, 0.99), percentile(readMs, 0.99), s.players);
    return accepted == s.plays && readErrors == 0 ? 0 : 1;
}
