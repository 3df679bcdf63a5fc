/*
 * Checks the hand-tuned scanners against plain reference searches, so a faster loop cannot change
 * which tags, end words or names are recognised.
 */
#include "template/tag_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hodomex {
namespace {

TEST(TagText, TagStartsAreFoundWhereASubstringSearchFindsThem) {
    const std::string lines[] = {"", "$GEO", "$GEO_", "x$GEO_", "$$GEO_A @GEO_B", "$GE$GEO_x", "@GEO$GEO_", "$geo_ $GEO"};
    for (const std::string& line : lines) {
        // Includes the position just past the last byte, where both searches must answer npos. In
        // "$$GEO_A" the first '$' fails the prefix comparison and the scan must resume at index 1.
        for (size_t from = 0; from <= line.size(); ++from) {
            EXPECT_EQ(FindTagStart(line, '$', from), line.find("$GEO_", from)) << line << " from " << from;
            EXPECT_EQ(FindTagStart(line, '@', from), line.find("@GEO_", from)) << line << " from " << from;
        }
    }
}

TEST(TagText, EndWordIsFoundWhereASubstringSearchFindsIt) {
    // "D" and "ND" are too short for the two bytes looked at before a 'D'; in "DEND" only the
    // second 'D' counts.
    const std::string lines[] = {"", "D", "ND", "END", "xEND", "ENDx", "EN D", "E ND", "DEND", "ENDEND", "EDND",
                                 "<!$GEO_LOOP END name>", "<!$GEO_LOOP DEN name>", "<!$GEO_READ_HTML x>", "end", "EnD"};
    for (const std::string& line : lines) EXPECT_EQ(ContainsEndWord(line), Contains(line, "END")) << line;
}

TEST(TagText, NamesEndAtTheFirstByteThatIsNoNameCharacter) {
    // The explicit length 8 keeps the bytes from the embedded NUL on; the name must end there, at
    // 6.
    std::vector<std::string> lines = {"$GEO_TOTAL_TRIP_TIME", "$GEO_X<b>", "$GEO_Xlower", "$GEO_", "$GEO_A9_\xc3\x89", std::string("$GEO_A\0B", 8)};
    // Names that end at every byte of a four-byte round, before a stop byte
    // or at the end of the text.
    for (size_t length = 0; length < 10; ++length) {
        // Here the name runs to the end of the string, so only the terminating NUL stops
        // NameLengthInString.
        lines.push_back("$GEO_" + std::string(length, 'Q'));
        lines.push_back("$GEO_" + std::string(length, '9') + "_ x");
    }
    for (const std::string& line : lines) {
        size_t expected = 1;
        while (expected < line.size() && IsNameChar(line[expected])) ++expected;
        EXPECT_EQ(NameLength(line, 0), expected) << line;
        EXPECT_EQ(NameLengthInString(line, 0), expected) << line;  // every line starts with a tag
    }
}

}  // namespace
}  // namespace hodomex
