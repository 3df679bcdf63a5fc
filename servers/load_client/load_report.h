// The figures of a load run as one table, and the peak memory of a server
// process (its resident high-water mark, VmHWM, from /proc).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "servers/load_client/load_run.h"

namespace hodomex {

// Kilobytes; none when the process or its status cannot be read.
std::optional<int64_t> PeakMemoryKb(pid_t pid);

// A title line and the table of the run, with the server's peak memory
// before the load (its data loaded) and after it, when known.
void PrintLoadTable(FILE* out, const std::string& title, const LoadResult& result, std::optional<int64_t> idleKb,
                    std::optional<int64_t> peakKb);

}  // namespace hodomex
