// The memory of running servers, one line each, from /proc/PID/smaps_rollup
// (process_memory.h): resident and proportional set size, the pages shared
// with other processes, and the private dirty pages, also per graph node
// of the route data file given with --data. Pages of a route data file that
// several servers map count once in the sum of their proportional sizes.
//
//   server_memory [--data FILE] PID...
//
// Lines are "server_memory: NAME pid P rss R pss S shared H private D MB
// (B bytes a node)", then "server_memory: all pss T MB". Exit code 1 when a
// process cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "servers/load_client/process_memory.h"
#include "servers/routing/route_data_file.h"

using namespace hodomex;

int main(int argc, char** argv) {
    double nodes = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--data") == 0) {
        // Mapped for its node count, and unmapped before the servers are read.
        routing::RouteData data;
        std::string error;
        if (!routing::LoadRouteData(argv[2], &data, error)) {
            std::fprintf(stderr, "server_memory: %s\n", error.c_str());
            return 1;
        }
        nodes = static_cast<double>(data.nodes.size());
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: server_memory [--data FILE] PID...\n");
        return 2;
    }
    auto mb = [](int64_t kb) { return static_cast<double>(kb) / 1024.0; };
    int64_t all_pss = 0;
    int result = 0;
    for (int i = first; i < argc; ++i) {
        const pid_t pid = static_cast<pid_t>(std::atoi(argv[i]));
        const auto memory = ReadProcessMemory(pid);
        if (!memory) {
            std::fprintf(stderr, "server_memory: cannot read the memory of process %s\n", argv[i]);
            result = 1;
            continue;
        }
        all_pss += memory->pss_kb;
        std::printf("server_memory: %s pid %d rss %.1f pss %.1f shared %.1f private %.1f MB", ProcessName(pid).c_str(),
                    static_cast<int>(pid), mb(memory->rss_kb), mb(memory->pss_kb), mb(memory->shared_kb),
                    mb(memory->private_dirty_kb));
        if (nodes > 0) std::printf(" (%.0f bytes a node)", static_cast<double>(memory->private_dirty_kb) * 1024 / nodes);
        std::printf("\n");
    }
    std::printf("server_memory: all pss %.1f MB\n", mb(all_pss));
    return result;
}
