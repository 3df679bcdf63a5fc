/*
 * Pins down how String compares, converts, cuts, searches and replaces, above all at the edges:
 * null pointers, empty texts, counts past the end and bytes above 127. Most results are compared
 * through str(), as std::string, because String's own == would let a wrong letter case pass.
 * Methods that change their object in place are tried on named Strings or on temporaries made for
 * one check.
 */
#include "base/text_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

namespace hodomex {
namespace {

TEST(String, EqualityIgnoresCaseButNotLength) {
    EXPECT_TRUE(String("Main St") == String("MAIN ST"));
    EXPECT_TRUE(String("Main St") == "main st");
    EXPECT_FALSE(String("Main St") == String("Main St "));
    EXPECT_TRUE(String("Main St") != "Main");
    EXPECT_TRUE(String() == "");
    EXPECT_TRUE(String() == static_cast<const char*>(nullptr));
    // Only ASCII letters fold: bytes above 127 compare as they are.
    EXPECT_FALSE(String("\xc9") == String("\xe9"));
    // These two codes lie 32 apart, just like an upper-case letter and its lower-case form, so
    // folding by flipping that bit would wrongly make them equal.
    EXPECT_FALSE(String("[") == String("{"));
}

TEST(String, ConstructionForms) {
    EXPECT_EQ(String("abcdef", 3).str(), "abc");
    EXPECT_EQ(String("ab\0cd", 5).str(), "ab");  // stops early at a zero byte
    EXPECT_EQ(String("abcdef", -1).str(), "abcdef");
    EXPECT_EQ(String(static_cast<const char*>(nullptr)).str(), "");
    EXPECT_EQ(String(-42).str(), "-42");
    // The lowest int has no positive counterpart, so a conversion that negates first would go
    // wrong here.
    EXPECT_EQ(String(INT_MIN).str(), "-2147483648");
    EXPECT_EQ(String(2.5).str(), "2.500000");
    EXPECT_EQ(String('x').str(), "x");
}

TEST(String, AssignAndAppend) {
    String s("abc");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    s = "x";
    s += String("y");
    s += "z";
    s += '!';
    // Appending null leaves the text as it is, whereas assigning null above emptied it.
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(s.str(), "xyz!");
    EXPECT_EQ((String("a") + "b" + String("c")).str(), "abc");
    EXPECT_EQ(("a" + String("b")).str(), "ab");
}

TEST(String, FormatAndItsLimit) {
    String s;
    s.Format("%s=%d", "n", 7);
    EXPECT_EQ(s.str(), "n=7");
    // Results must stay below 4096 bytes; a longer one is cut, never overrun.
    const std::string big(5000, 'q');
    s.Format("%s", big.c_str());
    // One of the 4096 bytes is taken by the closing zero.
    EXPECT_EQ(s.Length(), 4095);
}

TEST(String, LeftMidRight) {
    const String s("abcdef");
    EXPECT_EQ(s.Mid(2, -1).str(), "cdef");
    EXPECT_EQ(s.Mid(2).str(), "cdef");
    EXPECT_EQ(s.Mid(1, 2).str(), "bc");
    // A start past the end gives an empty text; std::string::substr alone would throw.
    EXPECT_EQ(s.Mid(10, 2).str(), "");
    EXPECT_EQ(s.Mid(4, 10).str(), "ef");
    EXPECT_EQ(s.Left(2).str(), "ab");
    EXPECT_EQ(s.Left(0).str(), "");
    EXPECT_EQ(s.Left(99).str(), "abcdef");
    EXPECT_EQ(s.Right(2).str(), "ef");
    EXPECT_EQ(s.Right(99).str(), "abcdef");
    EXPECT_EQ(s.Right(-1).str(), "");
}

TEST(String, Trimming) {
    String blanks(" \t \t ");
    // With nothing but blanks, TrimRight removes everything and TrimLeft then has to cope with an
    // empty text.
    EXPECT_TRUE(blanks.Trim().IsEmpty());
    String both("\r\n a b \t\n");
    EXPECT_EQ(both.Trim().str(), "a b");
    String left("  a ");
    EXPECT_EQ(left.TrimLeft().str(), "a ");
    String right("  a \r");
    EXPECT_EQ(right.TrimRight().str(), "  a");
}

TEST(String, CaseChangesAsciiOnly) {
    String s("aZ\xe9-1");
    // Works on a copy, since ToUpper changes its object and the next check needs the mixed case
    // again.
    EXPECT_EQ(String(s).ToUpper().str(), "AZ\xe9-1");
    EXPECT_EQ(String(s).ToLower().str(), "az\xe9-1");
}

TEST(String, Numbers) {
    EXPECT_EQ(String("12abc").ToInt(), 12);
    EXPECT_EQ(String("").ToInt(), 0);
    EXPECT_EQ(String("  -7").ToInt(), -7);
    EXPECT_EQ(String("x1").ToInt(), 0);
    // The exponent belongs to the number, so 2.5e1 is read as 25 and reading stops at the x.
    EXPECT_DOUBLE_EQ(String("2.5e1x").ToDouble(), 25.0);
    EXPECT_DOUBLE_EQ(String("").ToDouble(), 0.0);
}

TEST(String, FindIgnoresCase) {
    EXPECT_EQ(String("SUCCESS: 2 keys").Find("success"), 0);
    EXPECT_EQ(String("a GEO_x").Find("geo_"), 2);
    EXPECT_EQ(String("abc").Find("abcd"), String::npos);
    // The search starts at 1 and so misses the match at 0, but the answer still counts from the
    // start of the text.
    EXPECT_EQ(String("abcabc").Find("ABC", 1), 3);
    EXPECT_EQ(String("abc").Find(static_cast<const char*>(nullptr)), String::npos);
}

TEST(String, Replace) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        int maximum;
        const char* expected;
        int count;
    };
    // "&" has no letters and goes through Find's plain search, while "geo" and "aba" go through
    // its case-folding loop, so both ways are covered. The rows with an empty or null argument
    // expect a count of 0 and an unchanged text.
    const Case cases[] = {
        {"a&b&c", "&", "_kxmp_", -1, "a_kxmp_b_kxmp_c", 2},
        {"a&b&c", "&", "_kxmp_", 1, "a_kxmp_b&c", 1},
        {"a&b&c", "&", "_kxmp_", 0, "a&b&c", 0},
        {"GeO geo", "geo", "x", -1, "x x", 2},  // ignores case
        {"aaa", "a", "aa", -1, "aaaaaa", 3},      // a replacement is never searched again
        {"abab", "aba", "", -1, "b", 1},          // the search goes on after the occurrence
        {"abc", "", "x", -1, "abc", 0},
        {"abc", nullptr, "x", -1, "abc", 0},
        {"abc", "b", nullptr, -1, "abc", 0},
        {"", "a", "b", -1, "", 0},
    };
    for (const Case& c : cases) {
        String s(c.text);
        // The count is checked before the text because Replace works in place and s holds the
        // result afterwards.
        EXPECT_EQ(s.Replace(c.find, c.replacement, c.maximum), c.count) << c.text << " / " << (c.find ? c.find : "null");
        EXPECT_EQ(s.str(), c.expected) << c.text;
    }
}

TEST(String, WritesToStream) {
    std::ostringstream out;
    out << String("abc") << String();
    EXPECT_EQ(out.str(), "abc");
}

}  // namespace
}  // namespace hodomex
