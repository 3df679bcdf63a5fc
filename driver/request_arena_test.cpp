#include "driver/request_arena.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "driver/memory_warmup.h"
#include "driver/page_fault_counts.h"

namespace hodomex {
namespace {

constexpr std::size_t kAlignment = RequestArena::kAlignment;

bool Aligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % kAlignment == 0; }

TEST(RequestArena, BlocksAreAlignedDistinctAndInsideTheRoom) {
    alignas(64) static unsigned char room[4096];
    // Room that does not start aligned: the first block still is.
    RequestArena arena(room + 3, sizeof room - 3);
    std::set<void*> seen;
    for (const std::size_t size : {0, 1, 15, 16, 17, 100, 0}) {
        void* block = arena.Allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(Aligned(block)) << size;
        EXPECT_TRUE(arena.Owns(block));
        EXPECT_TRUE(seen.insert(block).second) << "handed out twice, size " << size;
        std::memset(block, 0x5a, size);
    }
    EXPECT_FALSE(arena.Owns(room + sizeof room));
    EXPECT_FALSE(arena.Owns(&seen));
}

TEST(RequestArena, AnswersNullWhenTheRoomIsUsedUp) {
    alignas(16) static unsigned char room[256];
    RequestArena arena(room, sizeof room);
    EXPECT_EQ(arena.Allocate(257), nullptr);
    // Sizes so large that rounding them up would wrap around.
    EXPECT_EQ(arena.Allocate(std::numeric_limits<std::size_t>::max()), nullptr);
    EXPECT_EQ(arena.Allocate(std::numeric_limits<std::size_t>::max() - 10), nullptr);
    EXPECT_NE(arena.Allocate(200), nullptr);
    EXPECT_EQ(arena.Allocate(64), nullptr);
    EXPECT_NE(arena.Allocate(48), nullptr);
    EXPECT_EQ(arena.Used(), sizeof room);
}

TEST(RequestArena, OnlyTheLastBlockGivenBackIsReused) {
    alignas(16) static unsigned char room[1024];
    RequestArena arena(room, sizeof room);
    void* first = arena.Allocate(40);
    void* second = arena.Allocate(24);
    arena.Release(first, 40);  // not the last: its room stays used
    EXPECT_EQ(arena.Used(), 48u + 32u);
    arena.Release(second, 24);
    EXPECT_EQ(arena.Used(), 48u);
    EXPECT_EQ(arena.Allocate(30), second);
}

TEST(RequestArena, LargeBlocksGivenBackAreHandedOutAgain) {
    alignas(16) static unsigned char room[64 * 1024];
    RequestArena arena(room, sizeof room);
    void* buffer = arena.Allocate(8500);  // a connection's buffers, say
    void* small = arena.Allocate(100);
    void* kept = arena.Allocate(40);      // keeps the ones before from being the last
    arena.Release(small, 100);
    arena.Release(buffer, 8500);
    const std::size_t used = arena.Used();
    // The next connection's buffers take the same room; a small block given
    // back is not handed out again, and a block is not handed out twice.
    EXPECT_EQ(arena.Allocate(8000), buffer);
    EXPECT_NE(arena.Allocate(100), small);
    void* second = arena.Allocate(8000);
    EXPECT_NE(second, buffer);
    EXPECT_GT(arena.Used(), used);
    // A large block is handed out again only to a request it holds.
    EXPECT_NE(arena.Allocate(40), nullptr);
    arena.Release(second, 8000);
    arena.Release(kept, 40);
    void* larger = arena.Allocate(9000);
    EXPECT_NE(larger, second);
    EXPECT_EQ(arena.Allocate(2048), second);
}

// Installs the arena for one test; the other tests of this program use the
// heap.
struct InstalledArena {
    RequestArena* arena = StartRequestArena();
    ~InstalledArena() { RequestArena::Install(nullptr); }
};

TEST(RequestArena, StartedArenaServesPrefaultedBlocksWithoutFaults) {
    if (!KernelPopulates() || !Unsanitized()) GTEST_SKIP() << "kernel cannot map ahead, or writes touch shadow memory";
    InstalledArena installed;
    RequestArena* arena = installed.arena;
    ASSERT_NE(arena, nullptr);
    ASSERT_EQ(RequestArena::Installed(), arena);
    const void* heapTop = sbrk(0);
    // Warming maps the arena's room, not the heap's.
    PrefaultHeap(256 * 1024);
    EXPECT_EQ(sbrk(0), heapTop);
    const long before = MinorFaults();
    std::vector<void*> blocks;
    for (std::size_t used = 0; used < 240 * 1024; used += 1000) {
        blocks.push_back(arena->Allocate(1000));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 'x', 1000);
    }
    EXPECT_LE(MinorFaults() - before, 2);
}

}  // namespace
}  // namespace hodomex
