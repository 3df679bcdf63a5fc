#include "driver/memory_warmup.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "driver/request_arena.h"

namespace hodomex {
namespace {

constexpr std::uintptr_t kPageSize = 4096;
// The heap serves blocks up to this size from below the program break, like
// the allocator's own default; larger ones get mappings of their own.
constexpr std::size_t kDefaultMmapThreshold = 128 * 1024;
// The allocator's own default for the free room at the top of the heap
// past which it hands memory back; warming never lowers it.
constexpr std::size_t kDefaultTrimThreshold = 128 * 1024;

}  // namespace

// Kernels before 5.14 refuse the request, and the pages then fault in one at
// a time as they would have anyway.
void PopulateForWriting(std::uintptr_t from, std::uintptr_t to) {
#ifdef MADV_POPULATE_WRITE
    from &= ~(kPageSize - 1);
    to = (to + kPageSize - 1) & ~(kPageSize - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

void PrefaultHeap(std::size_t bytes) {
    // With a request arena, operator new takes nearly all of a request's
    // memory from there; the heap keeps only the C library's few blocks.
    if (const RequestArena* arena = RequestArena::Installed()) {
        arena->Populate(bytes);
        return;
    }
    // The heap grows by at least `bytes` beyond what it is asked for, keeps
    // that much when it trims, trims only past several times that, and a
    // block of `bytes` still comes from it: the block taken and freed here
    // is the room later allocations use.
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::max(4 * bytes, kDefaultTrimThreshold)));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::max(2 * bytes, kDefaultMmapThreshold)));
    void* block = std::malloc(bytes);
    if (block == nullptr) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    PopulateForWriting(start, start + bytes);
    std::free(block);
}

}  // namespace hodomex
