// Mapping memory ahead of use. On the virtual machines the program runs on,
// the first touch of each 4 KiB page traps into the kernel (about 3.3 µs a
// page here), while one call that maps many pages at once costs about half
// that per page. A CGI process touches nearly all of its memory exactly
// once, so page faults are a large share of its whole life; knowing roughly
// how much heap a request will need, the program has it mapped in one call.
// Mapping ahead pays only for pages that are then used: the program's static
// data is left to fault, since a page leaves most of it (the output buffer's
// far end, the thread keys) untouched.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hodomex {

// Maps the pages of [from, to) for writing, in one call.
void PopulateForWriting(std::uintptr_t from, std::uintptr_t to);

// Makes the next `bytes` of allocations land on pages already mapped: the
// request arena's when one is installed (request_arena.h), else the heap's,
// which is then kept from handing them back to the kernel in between.
// Cheap when the heap has that room already, so a long-lived process may
// call it once per request.
void PrefaultHeap(std::size_t bytes);

// What the program has mapped at its start (the entry form and other pages
// without a trip need less) and before it plans a trip.
constexpr std::size_t kStartHeapBytes = 48 * 1024;
constexpr std::size_t kTripHeapBytes = 176 * 1024;

}  // namespace hodomex
