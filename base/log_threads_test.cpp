// The logs are shared by every thread of our servers: lines written at the
// same time from many threads, while another thread moves the log to another
// file, must each arrive whole, exactly once, in one of the files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"

namespace hodomex {
namespace {

std::string ScratchFile(const char* tag) {
    return (std::filesystem::temp_directory_path() /
            ("hodomex-log-threads-" + std::string(tag) + "-" + std::to_string(getpid())))
        .string();
}

TEST(LogThreads, ConcurrentLinesArriveWholeWhileTheDestinationMoves) {
    const std::string first = ScratchFile("a");
    const std::string second = ScratchFile("b");
    // The log appends, so lines left in either file by an earlier run would be counted as
    // duplicates.
    std::remove(first.c_str());
    std::remove(second.c_str());
    SetLogFile(LogKind::Error, String(first));

    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    // A long run of one letter makes a line broken by another thread's text easy to detect.
    const std::string payload(300, 'x');
    std::atomic<bool> writing{true};
    std::thread mover([&] {
        bool toSecond = true;
        while (writing) {
            SetLogFile(LogKind::Error, String(toSecond ? second : first));
            toSecond = !toSecond;
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            // The thread and line numbers identify each message, and the closing word shows that
            // its tail arrived.
            for (int i = 0; i < kLines; ++i) LogError("line %d %d %s end", t, i, payload.c_str());
        });
    }
    // The writers are joined before the flag is cleared, so the destination keeps moving for as
    // long as lines are written.
    for (std::thread& writer : writers) writer.join();
    writing = false;
    mover.join();
    // Points the log away from the scratch files before they are read and removed.
    SetLogFile(LogKind::Error, "stderr");

    std::vector<int> seen(kThreads * kLines, 0);
    for (const std::string& name : {first, second}) {
        std::ifstream in(name);
        for (std::string line; std::getline(in, line);) {
            const size_t start = line.find("line ");
            ASSERT_NE(start, std::string::npos) << line;
            int t = -1, i = -1;
            ASSERT_EQ(sscanf(line.c_str() + start, "line %d %d", &t, &i), 2) << line;
            // Guards the index into the counters below.
            ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kLines) << line;
            // The 4 is the length of " end".
            EXPECT_EQ(line.substr(line.size() - payload.size() - 4), payload + " end") << line;
            ++seen[t * kLines + i];
        }
        std::remove(name.c_str());
    }
    for (int n = 0; n < kThreads * kLines; ++n) EXPECT_EQ(seen[n], 1) << "line " << n;
}

}  // namespace
}  // namespace hodomex
