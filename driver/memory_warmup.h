// Mapping memory ahead of use. On the virtual machines the program runs on,
// the first touch of each 4 KiB page traps into the kernel at a cost of a few
// microseconds, while one call that maps many pages at once costs a fraction
// of that per page. A CGI process touches nearly all of its memory exactly
// once, so page faults are a large share of its whole life; knowing roughly
// how much a request will need, the program has it mapped in one call.
#pragma once

#include <cstddef>

namespace hodomex {

// Maps the program's writable and zero-initialised data (the output buffer
// among them), which every request writes to.
void PrefaultStaticData();

// Makes the next `bytes` of heap allocations land on pages already mapped,
// and keeps the heap from handing them back to the kernel in between.
// Cheap when the heap has that room already, so a long-lived process may
// call it once per request.
void PrefaultHeap(std::size_t bytes);

// What the program has mapped at its start (the entry form and other pages
// without a trip need less) and before it plans a trip.
constexpr std::size_t kStartHeapBytes = 64 * 1024;
constexpr std::size_t kTripHeapBytes = 384 * 1024;

}  // namespace hodomex
