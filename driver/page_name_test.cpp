/*
 * Runs a table of names through IsSafePageName and compares each verdict with the expected one.
 */
#include "driver/page_name.h"

#include <gtest/gtest.h>

#include <string>

namespace hodomex {
namespace {

TEST(PageName, OnlyPlainShortNamesOpenAFile) {
    struct Case {
        std::string name;
        bool safe;
    };
    // Lengths 64 and 65 sit on either side of the limit. The explicit length 3 keeps the NUL
    // inside the last name; without it the literal would end at "a", a valid name.
    const Case cases[] = {
        {"hodomex", true},
        {"trip_results-2.v1", true},
        {"  hodomex \t", true},  // trimmed first
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"   ", false},
        {"../../etc/passwd", false},
        {"..", false},
        {"a..b", false},
        {"sub/page", false},
        {"sub\\page", false},
        {"/etc/passwd", false},
        {"page name", false},
        {"page%2e", false},
        {"<script>", false},
        {"caf\xc3\xa9", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafePageName(String(c.name)), c.safe) << "'" << c.name << "'";
}

}  // namespace
}  // namespace hodomex
