/*
 * Checks MappedFile on real files in the test temp directory: content stays readable after the
 * name is unlinked, an empty file opens with size 0, and a missing path or a directory gives null
 * with a reason.
 */
#include "base/mapped_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace hodomex {
namespace {

// The process id keeps test processes that run at the same time from sharing a file.
std::string TempPath(const char* name) {
    return testing::TempDir() + "mapped_file_" + std::to_string(getpid()) + "_" + name;
}

TEST(MappedFile, ShowsTheFileAndOutlivesItsName) {
    const std::string path = TempPath("content");
    std::string content(10000, '\0');
    // 7 is odd, so i * 7 runs through all 256 byte values, zero included; the comparison below
    // therefore passes an explicit length.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    std::ofstream(path, std::ios::binary) << content;
    std::string error;
    auto mapped = MappedFile::Open(path, error);
    ASSERT_TRUE(mapped) << error;
    // A rebuilt file replaces the name; the mapping keeps the old content.
    unlink(path.c_str());
    ASSERT_EQ(mapped->Size(), content.size());
    EXPECT_EQ(std::string(mapped->Data(), mapped->Size()), content);
}

TEST(MappedFile, AnEmptyFileMapsToNothingAndAMissingOneFails) {
    const std::string path = TempPath("empty");
    std::ofstream(path, std::ios::binary).close();
    std::string error;
    auto empty = MappedFile::Open(path, error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(empty->Size(), 0u);
    unlink(path.c_str());
    EXPECT_FALSE(MappedFile::Open(path, error));
    EXPECT_NE(error.find(path), std::string::npos);
    // A directory can be opened read-only, so this gets past open and fails at the file type
    // check.
    EXPECT_FALSE(MappedFile::Open(testing::TempDir(), error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace hodomex
