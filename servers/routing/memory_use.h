// The process's memory as the kernel counts it, for the data build's stage
// report: resident set now and its high-water mark since the last reset.
#pragma once

#include <cstdint>
#include <string>

namespace hodomex::routing {

struct MemoryUse {
    uint64_t resident_bytes = 0;  // VmRSS
    uint64_t peak_bytes = 0;      // VmHWM: the most resident since start or the last reset
};

// Zeros when /proc is not there.
MemoryUse ReadMemoryUse();

// Starts a new high-water mark at the present resident set (Linux's
// clear_refs); false where the kernel does not offer it, and the mark then
// keeps counting from the start.
bool ResetPeakMemory();

// "1.23 GB"
std::string FormatBytes(uint64_t bytes);

}  // namespace hodomex::routing
