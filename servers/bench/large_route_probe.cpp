// Large route requests against a running route server: CONCURRENT clients
// each send one trip through WAYPOINTS positions (alternately two points,
// by default Three Rivers and Kalamazoo, Michigan, about 40 km apart, so
// every leg routes), ROUNDS times over, and print each answer's result,
// wire size and time. Given the server's process id (- for none), the
// server's resident memory is printed before, after the requests and again
// a few seconds later.
//
//   large_route_probe HOST PORT WAYPOINTS CONCURRENT [ROUNDS] [PID] [LAT,LNG LAT,LNG]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/configured_program.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"

using namespace hodomex;

namespace {

constexpr int kUsingPosition = 1;

long ResidentKiB(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

LatLng ParseLatLng(const char* text) {
    double lat = 0, lng = 0;
    std::sscanf(text, "%lf,%lf", &lat, &lng);
    return LatLng(lat, lng);
}

struct Ends {
    LatLng first{41.9437, -85.6325};
    LatLng second{42.2917, -85.5872};
};

void SendOne(const char* host, int port, int waypoints, const Ends& ends, std::mutex& printLock) {
    ConfiguredProgram configuration;
    configuration.SetString("ServerIPName", host, "TREK_CLIENT");
    configuration.SetInt("ServerPort", port, "TREK_CLIENT");
    ServerLink link(configuration);
    link.SetSectionName("TREK_CLIENT");
    link.Init();
    link.SetReceiveTimeout(120);
    CZLTrek trek;
    trek.SetFlags(0x10 | 0x8000 | 0x10000 | 0x20000 | 0x100000);
    for (int i = 0; i < waypoints; ++i) {
        auto location = std::make_unique<TrekLocation>();
        location->position = i % 2 ? ends.second : ends.first;
        location->SetUsing(kUsingPosition);
        trek.AddLocation(std::move(location));
    }
    const int32_t requestBytes = trek.GetSize();
    trek.SetServerLink(&link);
    const auto start = std::chrono::steady_clock::now();
    const int failed = trek.Route();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::lock_guard<std::mutex> guard(printLock);
    if (failed) {
        std::printf("request %d bytes: exchange failed after %.0f ms\n", requestBytes, ms);
    } else {
        int maneuvers = 0, points = 0;
        for (const TrekLeg& leg : trek.GetLegs()) {
            for (const CZLManeuver& maneuver : leg.GetManeuvers()) {
                ++maneuvers;
                points += maneuver.GetShape().Count();
            }
        }
        std::printf("request %d bytes: result %d, answer %d bytes, %d maneuvers, %d shape points, in %.0f ms\n",
                    requestBytes, trek.GetResult(), trek.GetSize(), maneuvers, points, ms);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: large_route_probe HOST PORT WAYPOINTS CONCURRENT [ROUNDS] [PID]\n");
        return 2;
    }
    const char* host = argv[1];
    const int port = std::atoi(argv[2]);
    const int waypoints = std::atoi(argv[3]);
    const int concurrent = std::atoi(argv[4]);
    const int rounds = argc > 5 ? std::atoi(argv[5]) : 1;
    const std::string pid = argc > 6 && std::string(argv[6]) != "-" ? argv[6] : "";
    Ends ends;
    if (argc > 8) {
        ends.first = ParseLatLng(argv[7]);
        ends.second = ParseLatLng(argv[8]);
    }
    if (!pid.empty()) std::printf("server RSS before: %ld KiB\n", ResidentKiB(pid));
    std::mutex printLock;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::thread> clients;
        for (int i = 0; i < concurrent; ++i) clients.emplace_back(SendOne, host, port, waypoints, std::cref(ends), std::ref(printLock));
        for (std::thread& client : clients) client.join();
        if (!pid.empty()) std::printf("server RSS after round %d: %ld KiB\n", round + 1, ResidentKiB(pid));
    }
    if (!pid.empty()) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::printf("server RSS 3 s later: %ld KiB\n", ResidentKiB(pid));
    }
    return 0;
}
