// The memory of one long-lived FastCGI responder: hodomex on the demo site
// (recorded route and search answers, bench/demo_site_requests.h) answers
// the site's mixed request sequence round and round, and its resident set
// is read at checkpoints. Memory that a request leaves behind (a leak, a
// cache that grows, an arena never given back) shows as a curve that keeps
// rising; the goal is RSS after a million requests within 2 MiB of RSS after
// ten thousand.
//
//   responder_memory [REQUESTS]     (default 1000000)
//
// Prints one row per checkpoint: requests answered, VmRSS, its growth since
// the 10,000th request, the requests per second since the last row.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/demo_site_requests.h"
#include "fastcgi/client.h"
#include "fastcgi/responder_process.h"

namespace {

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hodomex_demo_site;
    const long total = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (total <= 0) {
        std::fprintf(stderr, "usage: responder_memory [REQUESTS]\n");
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "hodomex-memory-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "log");

    StubServers stubs(HODOMEX_STUB_SERVERS);
    if (!stubs.Ready()) {
        std::fprintf(stderr, "responder_memory: the recorded-answer servers did not start\n");
        return 1;
    }
    std::ofstream(dir / "kxhodomex.ini") << StubSiteIni(HODOMEX_SITE_DIR, dir.string(), stubs);
    std::string reason;
    auto responder = hodomex::ResponderProcess::Start(HODOMEX_PROGRAM, dir.string(), (dir / "responder.sock").string(),
                                                      {}, (dir / "responder-stderr.txt").string(), reason);
    if (responder == nullptr) {
        std::fprintf(stderr, "responder_memory: %s\n", reason.c_str());
        return 1;
    }

    const std::vector<Request> requests = MixedRequests();
    std::vector<long> checkpoints = {1000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};
    std::printf("%d requests in each round of the mixed sequence\n", static_cast<int>(requests.size()));
    std::printf("%10s %10s %12s %10s\n", "requests", "VmRSS KiB", "since 10k", "req/s");
    long atTenThousand = -1;
    long lastGrowth = 0;
    auto since = std::chrono::steady_clock::now();
    long sinceCount = 0;
    size_t next = 0;
    for (long answered = 0; answered < total;) {
        const Request& request = requests[answered % static_cast<long>(requests.size())];
        const hodomex::FastCgiReply reply =
            hodomex::ExchangeFastCgiRequest(responder->SocketPath(), request.environment, request.body);
        if (!reply.complete || reply.applicationStatus != 0) {
            std::fprintf(stderr, "responder_memory: request %ld (%s) failed\n", answered, request.name.c_str());
            return 1;
        }
        ++answered;
        const bool last = answered == total;
        if ((next < checkpoints.size() && answered == checkpoints[next]) || last) {
            if (next < checkpoints.size() && answered == checkpoints[next]) ++next;
            const long rss = ResidentKb(responder->Pid());
            if (answered == 10000) atTenThousand = rss;
            const auto now = std::chrono::steady_clock::now();
            const double seconds = std::chrono::duration<double>(now - since).count();
            const double rate = static_cast<double>(answered - sinceCount) / seconds;
            since = now;
            sinceCount = answered;
            if (atTenThousand >= 0) {
                lastGrowth = rss - atTenThousand;
                std::printf("%10ld %10ld %+12ld %10.0f\n", answered, rss, lastGrowth, rate);
            } else {
                std::printf("%10ld %10ld %12s %10.0f\n", answered, rss, "", rate);
            }
            std::fflush(stdout);
        }
    }
    const int status = responder->Stop();
    std::filesystem::remove_all(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "responder_memory: the responder ended with wait status %d\n", status);
        return 1;
    }
    if (atTenThousand >= 0) {
        std::printf("growth after the 10,000th request: %ld KiB (goal: at most 2048 KiB) %s\n", lastGrowth,
                    lastGrowth <= 2048 ? "met" : "NOT MET");
    }
    return 0;
}
