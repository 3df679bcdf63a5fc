#include "base/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace hodomex {
namespace {

std::string TempPath(const char* name) {
    return (testing::TempDir() + "whole_file_" + std::to_string(getpid()) + "_") + name;
}

// Sizes around the first read's room and its doublings, where a short read
// and a full one must both end right.
TEST(ReadWholeFile, GivesEveryByteOfFilesOfAnySize) {
    for (size_t size : {0, 1, 4095, 8191, 8192, 8193, 16384, 100000}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26 + (i % 97 == 0 ? 200 : 0));
        const std::string path = TempPath("sized");
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        std::string text = "left over";
        EXPECT_TRUE(ReadWholeFile(path.c_str(), text)) << size;
        EXPECT_EQ(text, bytes) << size;
        unlink(path.c_str());
    }
}

TEST(ReadWholeFile, MissingFileAndDirectory) {
    std::string text = "left over";
    EXPECT_FALSE(ReadWholeFile(TempPath("absent").c_str(), text));
    EXPECT_TRUE(text.empty());
    const std::string directory = TempPath("directory");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    text = "left over";
    EXPECT_TRUE(ReadWholeFile(directory.c_str(), text));
    EXPECT_TRUE(text.empty());
    rmdir(directory.c_str());
}

}  // namespace
}  // namespace hodomex
