/*
 * Takes the process's memory figures from Linux's /proc as lines of text and turns byte counts
 * into text for a report. A figure whose line is not found stays zero.
 */
#include "servers/routing/memory_use.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace hodomex::routing {

MemoryUse ReadMemoryUse() {
    MemoryUse use;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %llu kB", &kilobytes) == 1) use.resident_bytes = kilobytes * 1024;
        else if (std::sscanf(line.c_str(), "VmHWM: %llu kB", &kilobytes) == 1) use.peak_bytes = kilobytes * 1024;
    }
    return use;
}

bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The write reaches the kernel only here, so a refusal shows in the stream's state before that
    // is returned.
    clear.flush();
    return static_cast<bool>(clear);
}

std::string FormatBytes(uint64_t bytes) {
    char text[32];
    if (bytes >= (1ull << 30)) std::snprintf(text, sizeof text, "%.2f GB", double(bytes) / double(1ull << 30));
    else std::snprintf(text, sizeof text, "%.0f MB", double(bytes) / double(1ull << 20));
    return text;
}

}  // namespace hodomex::routing
