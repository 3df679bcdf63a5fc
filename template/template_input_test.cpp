#include "template/template_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace hodomex {
namespace {

// The end flag follows a stdio stream's: the read that takes the last line
// with its newline leaves it clear, the next read (or one that runs into the
// end) sets it; a cut at the room does not look past the cut.
TEST(TemplateInput, EndFlagIsSetByTheReadThatMeetsTheEnd) {
    TemplateInput input(std::string("ab\ncd"));
    EXPECT_EQ(input.NextLine(10), "ab");
    EXPECT_FALSE(input.AtEnd());
    EXPECT_EQ(input.NextLine(10), "cd");
    EXPECT_TRUE(input.AtEnd());

    TemplateInput ending(std::string("ab\n"));
    EXPECT_EQ(ending.NextLine(10), "ab");
    EXPECT_FALSE(ending.AtEnd());
    EXPECT_EQ(ending.NextLine(10), "");
    EXPECT_TRUE(ending.AtEnd());

    TemplateInput exact(std::string("abcd"));
    EXPECT_EQ(exact.NextLine(4), "abcd");
    EXPECT_FALSE(exact.AtEnd());
    EXPECT_EQ(exact.NextLine(4), "");
    EXPECT_TRUE(exact.AtEnd());
}

TEST(TemplateInput, LongLineIsCutAtTheRoomAndItsNewlineKeptForLater) {
    TemplateInput input(std::string("abcdef\nx"));
    EXPECT_EQ(input.NextLine(3), "abc");
    EXPECT_EQ(input.NextLine(3), "def");
    EXPECT_EQ(input.NextLine(3), "");  // the newline right after the cut
    EXPECT_EQ(input.NextLine(3), "x");
    EXPECT_TRUE(input.AtEnd());
}

TEST(TemplateInput, BlankSkippingStopsAtTextNewlineOrEnd) {
    TemplateInput input(std::string(" \t x\n \n  "));
    EXPECT_FALSE(input.SkipBlanksEndsLine());
    EXPECT_EQ(input.NextLine(10), "x");
    EXPECT_TRUE(input.SkipBlanksEndsLine());  // " \n": an empty line
    EXPECT_FALSE(input.AtEnd());
    EXPECT_TRUE(input.SkipBlanksEndsLine());  // blanks up to the end
    EXPECT_TRUE(input.AtEnd());
}

TEST(TemplateInput, SkipToEndClearsTheFlagAndLoadReadsAFileWhole) {
    TemplateInput input(std::string("a"));
    EXPECT_EQ(input.NextLine(10), "a");
    EXPECT_TRUE(input.AtEnd());
    input.SkipToEnd();
    EXPECT_FALSE(input.AtEnd());

    const std::string path = ::testing::TempDir() + "template_input_test.html";
    const std::string text(20000, 'z');  // larger than one read of a guessed size
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    ASSERT_TRUE(input.Load(path.c_str()));
    EXPECT_FALSE(input.AtEnd());
    EXPECT_EQ(input.NextLine(30000), text);
    remove(path.c_str());
    EXPECT_FALSE(input.Load(path.c_str()));
}

}  // namespace
}  // namespace hodomex
