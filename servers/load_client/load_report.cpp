/*
 * Reads one figure from a process's status text and prints a run's result as a heading row and a
 * value row. The two format strings share their column widths, so a change to one needs the same
 * change in the other.
 */
#include "servers/load_client/load_report.h"

#include <fstream>
#include <sstream>

namespace hodomex {

std::optional<int64_t> PeakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        // Skips the six characters of "VmHWM:"; the extraction then passes over the padding and
        // stops before the unit.
        std::istringstream fields(line.substr(6));
        int64_t kb = 0;
        if (fields >> kb) return kb;
    }
    return std::nullopt;
}

namespace {

std::string Mebibytes(std::optional<int64_t> kb) {
    // Adding 512 rounds to the nearest: 1535 kB prints as 1 MiB, 1536 kB as 2 MiB.
    return kb ? std::to_string((*kb + 512) / 1024) + " MiB" : "-";
}

}  // namespace

void PrintLoadTable(FILE* out, const std::string& title, const LoadResult& result, std::optional<int64_t> idleKb,
                    std::optional<int64_t> peakKb) {
    fprintf(out, "%s\n", title.c_str());
    fprintf(out, "  %7s %9s %8s %8s %8s %8s %8s %6s %7s %8s %10s %10s\n", "clients", "requests", "req/s", "p50 ms",
            "p90 ms", "p99 ms", "max ms", "lost", "failed", "crossed", "peak idle", "peak load");
    fprintf(out, "  %7d %9lld %8.0f %8.2f %8.2f %8.2f %8.2f %6lld %7lld %8lld %10s %10s\n", result.clients,
            static_cast<long long>(result.exchanges), result.PerSecond(), result.p50Ms, result.p90Ms, result.p99Ms,
            result.maxMs, static_cast<long long>(result.lost), static_cast<long long>(result.failed),
            static_cast<long long>(result.crossed), Mebibytes(idleKb).c_str(), Mebibytes(peakKb).c_str());
}

}  // namespace hodomex
