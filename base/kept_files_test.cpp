/*
 * Checks through FileBytes::Load when a kept copy is used, replaced or not made at all. Each test
 * writes into its own temporary directory and compares the loaded text and the number of kept
 * files. The store outlives a single test, so TearDown turns keeping off and drops the copies.
 */
#include "base/kept_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/whole_file.h"

namespace hodomex {
namespace {

namespace fs = std::filesystem;

class KeptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hodomex-kept-XXXXXX").string();
        // mkdtemp writes the final name over the X's in this buffer, so `pattern` holds the real
        // path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        KeepFilesBetweenRequests(false);
        DropKeptFiles();
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Loaded(const std::string& path) {
        FileBytes bytes;
        // The marker tells a failed load from an empty one.
        return bytes.Load(path.c_str()) ? std::string(bytes.View()) : "(not opened)";
    }
    // Past the clock resolution of the file system's times.
    static void Tick() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

    fs::path dir_;
};

TEST_F(KeptFiles, AKeptCopyIsUsedOnlyWhileTheFileIsTheOneCopied) {
    // With 0 milliseconds a file written just now may be kept at once.
    KeepFilesBetweenRequests(true, 0);
    const std::string path = Write("page.html", "first page\n");
    EXPECT_EQ(Loaded(path), "first page\n");
    ASSERT_EQ(KeptFileCount(), 1u);
    EXPECT_EQ(Loaded(path), "first page\n");

    // Each change is seen by the next load: same size rewritten in place,
    // another size, and another file renamed over it.
    Tick();
    // Both texts have 11 bytes, so the size cannot give this change away; only the times can.
    Write("page.html", "other page\n");
    EXPECT_EQ(Loaded(path), "other page\n");
    Tick();
    Write("page.html", "a longer page than that\n");
    EXPECT_EQ(Loaded(path), "a longer page than that\n");
    Tick();
    fs::rename(Write("next.html", "renamed page\n"), path);
    EXPECT_EQ(Loaded(path), "renamed page\n");
    // Still one: each outdated copy was dropped before its successor was kept.
    EXPECT_EQ(KeptFileCount(), 1u);

    fs::remove(path);
    EXPECT_EQ(Loaded(path), "(not opened)");
    // A directory is no regular file, so it goes straight to LoadFile, which is expected to
    // succeed with no bytes.
    EXPECT_EQ(Loaded(dir_.string()), "");
}

TEST_F(KeptFiles, AFileThatChangedJustBeforeItsReadingIsNotKept) {
    // Uses the default of 2000 milliseconds, which a file written a moment ago has not reached.
    KeepFilesBetweenRequests(true);
    const std::string path = Write("kxhodomex.ini", "[PARSER]\n");
    EXPECT_EQ(Loaded(path), "[PARSER]\n");
    EXPECT_EQ(KeptFileCount(), 0u);
    // Rewritten within the clock's resolution, it is still read anew.
    Write("kxhodomex.ini", "[GENERAL]\n");
    EXPECT_EQ(Loaded(path), "[GENERAL]\n");
}

TEST_F(KeptFiles, WithKeepingOffNothingIsKept) {
    const std::string path = Write("page.html", "page\n");
    EXPECT_EQ(Loaded(path), "page\n");
    EXPECT_EQ(KeptFileCount(), 0u);
}

}  // namespace
}  // namespace hodomex
