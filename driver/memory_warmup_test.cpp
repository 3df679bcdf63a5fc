#include "driver/memory_warmup.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "driver/page_fault_counts.h"

namespace hodomex {
namespace {

// Blocks of the sizes a page's strings and records have, written whole.
std::vector<std::unique_ptr<char[]>> AllocateAndWrite(std::size_t total) {
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(total / 100 + 1);
    const std::size_t sizes[] = {24, 72, 200, 504, 1000};
    for (std::size_t used = 0, i = 0; used < total; ++i) {
        const std::size_t size = sizes[i % 5];
        blocks.emplace_back(new char[size]);
        std::memset(blocks.back().get(), 'x', size);
        used += size + 16;
    }
    return blocks;
}

TEST(MemoryWarmup, HeapAllocationsAfterPrefaultTouchNoNewPage) {
    if (!KernelPopulates() || !Unsanitized()) GTEST_SKIP() << "kernel or allocator cannot map ahead";
    // Cold: the same allocations without warming fault in page by page.
    {
        const long before = MinorFaults();
        auto blocks = AllocateAndWrite(160 * 1024);
        EXPECT_GT(MinorFaults() - before, 8);
    }
    PrefaultHeap(512 * 1024);
    // The freed cold blocks are reused first; the rest comes from the room
    // mapped ahead.
    const long before = MinorFaults();
    auto blocks = AllocateAndWrite(320 * 1024);
    EXPECT_LE(MinorFaults() - before, 2);
}

// A long-lived process warms the heap for every request: once the first
// requests have settled the heap's layout, warming maps nothing new and the
// heap does not keep growing.
TEST(MemoryWarmup, RepeatedWarmingSettles) {
    if (!KernelPopulates() || !Unsanitized()) GTEST_SKIP() << "kernel or allocator cannot map ahead";
    auto request = [] {
        PrefaultHeap(256 * 1024);
        AllocateAndWrite(200 * 1024);
    };
    for (int i = 0; i < 3; ++i) request();
    const long before = MinorFaults();
    const void* top = sbrk(0);
    for (int i = 0; i < 10; ++i) request();
    EXPECT_LE(MinorFaults() - before, 2);
    EXPECT_EQ(sbrk(0), top);
}

}  // namespace
}  // namespace hodomex
