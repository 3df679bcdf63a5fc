// The memory of a running process as the kernel counts it in
// /proc/PID/smaps_rollup. Pages a process shares with others (a mapped
// route data file that several servers map) count in its proportional set
// size by their share; its private dirty pages (heap, stacks, written
// copies) are what it alone costs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hodomex {

struct ProcessMemory {
    int64_t rss_kb = 0;            // resident, shared pages counted whole
    int64_t pss_kb = 0;            // resident, shared pages counted by share
    int64_t shared_kb = 0;         // resident pages other processes map too
    int64_t private_clean_kb = 0;  // resident file pages only this one maps
    int64_t private_dirty_kb = 0;  // its own written pages
    int64_t anonymous_kb = 0;      // heap and stacks
};

// The figures of an smaps_rollup text; none when it has no Rss line.
std::optional<ProcessMemory> ParseSmapsRollup(std::string_view text);

// The process's figures; none when it cannot be read.
std::optional<ProcessMemory> ReadProcessMemory(pid_t pid);

// The process's command name (/proc/PID/comm), empty when unknown.
std::string ProcessName(pid_t pid);

}  // namespace hodomex
