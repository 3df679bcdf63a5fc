/*
 * Checks the encoder against exact expected texts, then the decoder against the encoder and on
 * input the encoder does not produce.
 */
#include "base/url_encode.h"

#include <gtest/gtest.h>

#include <string>

namespace hodomex {
namespace {

TEST(UrlEncode, Cases) {
    struct Case {
        // A std::string, so that the row with a single zero byte keeps its length of 1.
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"a b/c,d", "a%20b%2fc,d"},
        {"~", "%7e"},
        {"\t", "%09"},
        {"\xc8", "%c8"},
        {"\x7f", "%7f"},
        {std::string(1, '\0'), "%00"},
        {"-_.,'AZaz09", "-_.,'AZaz09"},
        {" /:!@#$%^&*()+=`\"\\;?<>[]{}|~",
         "%20%2f%3a%21%40%23%24%25%5e%26%2a%28%29%2b%3d%60%22%5c%3b%3f%3c%3e%5b%5d%7b%7d%7c%7e"},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlEncode(String(c.text)).str(), c.expected) << c.text;
}

TEST(UrlDecode, ReversesEncodingAndReadsPlus) {
    const std::string all = [] {
        std::string bytes;
        for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
        return bytes;
    }();
    EXPECT_EQ(UrlDecode(UrlEncode(String(all))).str(), all);
    // "%2B" and "%2b" both give '+', which is not turned into a space afterwards; "%zz" and the
    // cut-off "%4" stay.
    EXPECT_EQ(UrlDecode("a+b%2B%2b%zz%4").str(), "a b++%zz%4");
}

}  // namespace
}  // namespace hodomex
