#include "servers/load_client/process_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace hodomex {
namespace {

// A rollup as the kernel writes it (fields in kB, the summed Pss_ lines
// among them, which must not be read as Pss).
TEST(ProcessMemory, ReadsTheRollupsFields) {
    const char* rollup =
        "55d0c8a4e000-7ffd2f5e3000 ---p 00000000 00:00 0                          [rollup]\n"
        "Rss:              512340 kB\n"
        "Pss:              260100 kB\n"
        "Pss_Dirty:         20000 kB\n"
        "Pss_Anon:          19000 kB\n"
        "Pss_File:         241100 kB\n"
        "Shared_Clean:     490000 kB\n"
        "Shared_Dirty:         12 kB\n"
        "Private_Clean:      2328 kB\n"
        "Private_Dirty:     20000 kB\n"
        "Referenced:       512340 kB\n"
        "Anonymous:         19000 kB\n";
    const auto memory = ParseSmapsRollup(rollup);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->rss_kb, 512340);
    EXPECT_EQ(memory->pss_kb, 260100);
    EXPECT_EQ(memory->shared_kb, 490012);
    EXPECT_EQ(memory->private_clean_kb, 2328);
    EXPECT_EQ(memory->private_dirty_kb, 20000);
    EXPECT_EQ(memory->anonymous_kb, 19000);
    EXPECT_FALSE(ParseSmapsRollup(""));
    EXPECT_FALSE(ParseSmapsRollup("Pss: 3 kB\n"));
}

// Pages this process writes count as its private dirty memory.
TEST(ProcessMemory, CountsPagesThisProcessWrites) {
    const auto before = ReadProcessMemory(getpid());
    ASSERT_TRUE(before) << "no smaps_rollup";
    constexpr size_t kBytes = 64 << 20;
    void* pages = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    std::memset(pages, 1, kBytes);
    const auto after = ReadProcessMemory(getpid());
    munmap(pages, kBytes);
    ASSERT_TRUE(after);
    EXPECT_GE(after->private_dirty_kb - before->private_dirty_kb, 60 << 10);
    EXPECT_GE(after->pss_kb - before->pss_kb, 60 << 10);
    EXPECT_FALSE(ProcessName(getpid()).empty());
}

}  // namespace
}  // namespace hodomex
