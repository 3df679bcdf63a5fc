#include "template/line_cut.h"

#include <gtest/gtest.h>

#include <string>

namespace hodomex {
namespace {

TEST(MarkupSafeCut, EndsBeforeTheMarkupOpenAtTheLimit) {
    struct Case {
        int line;
        std::string text;
        size_t limit;
        size_t cut;
    };
    const std::string x(20, 'x');
    const Case cases[] = {
        {__LINE__, "text only " + x, 12, 12},
        {__LINE__, "<p>" + x + "</p>", 10, 10},                       // in the text between tags
        {__LINE__, "ab<a href=\"" + x + "\">t</a>", 15, 2},           // in a quoted value
        {__LINE__, "ab<a href='" + x + "'>t</a>", 15, 2},
        {__LINE__, "ab<a href=" + x + ">t</a>", 15, 2},               // in an unquoted value
        {__LINE__, "<b>1</b><i class=x " + x, 22, 8},                 // in a tag after closed ones
        {__LINE__, "<a title=\"1>2\" href=\"" + x + "\">", 25, 0},    // a '>' inside quotes closes nothing
        {__LINE__, "<a title=\"1\">\"" + x, 20, 20},                  // a quote in text opens nothing
        {__LINE__, "<a b\"c " + x + ">", 12, 0},                      // nor one in an attribute name
        {__LINE__, "a<!-- x > y " + x + " -->", 15, 1},               // a comment ends only at "-->"
        {__LINE__, "a<!-- x --> b" + x, 15, 15},
        {__LINE__, "a <!$GEO_IF x> " + x, 10, 2},                     // a declaration is markup
        {__LINE__, "1 < 2 and 3 <4 " + x, 14, 14},                   // '<' before a blank or digit is text
        {__LINE__, "abc<a href=x>", 4, 3},                            // a '<' that the cut keeps alone
        {__LINE__, "abc</a>" + x, 5, 3},
        {__LINE__, "short <a", 100, 6},                               // a whole line that ends open
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkupSafeCut(c.text, c.limit), c.cut) << "line " << c.line;
    }
}

TEST(CutLineOutsideMarkup, LeavesShortLinesAlone) {
    std::string line = "<a href=\"";
    CutLineOutsideMarkup(line, 9);
    EXPECT_EQ(line, "<a href=\"");
    CutLineOutsideMarkup(line, 8);
    EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace hodomex
