/*
 * Writes real files to the temporary directory and reads them back through ReadWholeFile and
 * FileBytes. Outputs start with old contents, so that a read which adds to them or leaves them
 * alone shows up.
 */
#include "base/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace hodomex {
namespace {

// The process id keeps test runs going on at the same time out of each other's files.
std::string TempPath(const char* name) {
    return (testing::TempDir() + "whole_file_" + std::to_string(getpid()) + "_") + name;
}

// Sizes around the first read's room and its doublings, where a short read
// and a full one must both end right.
TEST(ReadWholeFile, GivesEveryByteOfFilesOfAnySize) {
    for (size_t size : {0, 1, 4095, 8191, 8192, 8193, 16384, 24576, 100000}) {
        std::string bytes(size, '\0');
        // Letters repeat every 26 bytes and every 97th byte breaks the run, so a piece lost or put
        // in the wrong place changes the comparison. Byte 0 is 97 + 200 = 297, stored as 41.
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

// One FileBytes reads one file after another, whatever room the last left.
TEST(FileBytes, EachLoadGivesOnlyItsOwnFile) {
    FileBytes bytes;
    // The small sizes follow 100000 to show that the large room kept from it does not lengthen the
    // view.
    for (size_t size : {100000, 10, 0, 9000, 3}) {
        const std::string content(size, static_cast<char>('a' + size % 26));
        const std::string path = TempPath("reused");
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(content.data(), 1, content.size(), file);
        fclose(file);
        EXPECT_TRUE(bytes.Load(path.c_str())) << size;
        EXPECT_EQ(bytes.View(), content) << size;
        unlink(path.c_str());
    }
    // Load sets the size to 0 before opening, so the 3 bytes of the last file are gone.
    EXPECT_FALSE(bytes.Load(TempPath("absent").c_str()));
    EXPECT_TRUE(bytes.View().empty());
}

TEST(ReadWholeFile, MissingFileAndDirectory) {
    std::string text = "left over";
    EXPECT_FALSE(ReadWholeFile(TempPath("absent").c_str(), text));
    EXPECT_TRUE(text.empty());
    const std::string directory = TempPath("directory");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    text = "left over";
    // Opening a directory for reading succeeds and the read then fails, which counts as the end of
    // the file.
    EXPECT_TRUE(ReadWholeFile(directory.c_str(), text));
    EXPECT_TRUE(text.empty());
    rmdir(directory.c_str());
}

}  // namespace
}  // namespace hodomex
