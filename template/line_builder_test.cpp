#include "template/line_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace hodomex {
namespace {

// Pieces of every length the copies treat apart (none, a few bytes, a word,
// two words, more), appended past the room's first size, come out as their
// concatenation; the room is kept for the next line.
TEST(LineBuilder, PutsPiecesOfEveryLengthTogether) {
    std::string room;
    std::string expected;
    {
        LineBuilder built(room);
        for (size_t length = 0; length <= 40; ++length) {
            std::string piece;
            for (size_t i = 0; i < length; ++i) piece += static_cast<char>('a' + (length + i) % 26);
            built.Append(piece.data(), piece.size());
            expected += piece;
        }
        ASSERT_EQ(built.Size(), expected.size());
        EXPECT_EQ(std::string(built.Data(), built.Size()), expected);
    }
    const size_t kept = room.size();
    EXPECT_GE(kept, expected.size());
    LineBuilder next(room);
    next.Append("x", 1);
    EXPECT_EQ(std::string(next.Data(), next.Size()), "x");
    EXPECT_EQ(room.size(), kept);
}

TEST(LineBuilder, FindsADollarOnlyAmongTheLastBytes) {
    std::string room;
    LineBuilder built(room);
    EXPECT_FALSE(built.DollarInLast(4));
    built.Append("$ab", 3);
    EXPECT_TRUE(built.DollarInLast(4));  // fewer bytes than asked: all of them
    built.Append("cd", 2);
    EXPECT_FALSE(built.DollarInLast(4));
    EXPECT_TRUE(built.DollarInLast(5));
}

}  // namespace
}  // namespace hodomex
