// Test helpers for what memory warm-up promises: pages mapped ahead take no
// fault when they are first written.
#pragma once

#include <sys/mman.h>
#include <sys/resource.h>

namespace hodomex {

inline long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

inline bool KernelPopulates() {
#ifdef MADV_POPULATE_WRITE
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool populates = page != MAP_FAILED && madvise(page, 4096, MADV_POPULATE_WRITE) == 0;
    if (page != MAP_FAILED) munmap(page, 4096);
    return populates;
#else
    return false;
#endif
}

// Under AddressSanitizer the heap is its own and every write also touches
// shadow memory, so the page counts say nothing.
inline bool Unsanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
    return true;
}

}  // namespace hodomex
