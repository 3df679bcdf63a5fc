#include "maps/scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace hodomex {
namespace {

// The moves by position, shown on one letter: 'a' stands in the first row,
// fifth column of the letter grid.
TEST(ScrambleText, MovesByPositionModuloFour) {
    EXPECT_EQ(ScrambleText("aaaaa").str(), "i8mqi");
    // Upper case: letters come out upper case, a digit is lowered by 32.
    EXPECT_EQ(ScrambleText("AAAA").str(), std::string("I") + char('8' - 32) + "MQ");
}

TEST(ScrambleText, DropsOneTrailingAmpersandOnly) {
    EXPECT_EQ(ScrambleText("a&").str(), "i");
    EXPECT_EQ(ScrambleText("&").str(), "");
    EXPECT_EQ(ScrambleText("").str(), "");
    EXPECT_EQ(UnscrambleText(ScrambleText("a&&")).str(), "a&");
}

TEST(ScrambleText, CopiesBytesOutsideBothGrids) {
    const std::string outside = "#%\xc3\xa9\x01~";
    EXPECT_EQ(ScrambleText(outside).str(), outside);
}

TEST(ScrambleText, ChangesEveryLetterDigitAndSeparator) {
    const std::string text = "KXPOI:402500,-755000,,,,,,,1,30,Joe's Diner\\, Main St;";
    const std::string scrambled = ScrambleText(text).str();
    ASSERT_EQ(scrambled.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) EXPECT_NE(scrambled[i], text[i]) << "position " << i;
}

// Every byte the map server can receive, at each of the four moves, comes
// back through the reverse step; bytes 16 to 25 are the scrambled form of
// upper-case letters and never stand in a map text.
TEST(UnscrambleText, ReversesEveryByteAtEveryPosition) {
    for (int byte = 1; byte < 256; ++byte) {
        if (byte >= 16 && byte <= 25) continue;
        for (int position = 0; position < 4; ++position) {
            std::string text(static_cast<size_t>(position), 'x');
            text += static_cast<char>(byte);
            text += 'y';  // keeps a trailing '&' from being dropped
            EXPECT_EQ(UnscrambleText(ScrambleText(text)).str(), text) << "byte " << byte << " at " << position;
        }
    }
}

TEST(UnscrambleText, ReversesRandomMapTexts) {
    const std::string alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,:;-_\\. '=(&)/!#$%\xe9";
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        if (!text.empty() && text.back() == '&') text.back() = ';';
        ASSERT_EQ(UnscrambleText(ScrambleText(text)).str(), text);
    }
}

}  // namespace
}  // namespace hodomex
