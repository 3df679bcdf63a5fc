// Blocks nested far deeper than any page nests them: the engine expands them
// down to its depth bound, passes over whatever lies deeper as a whole block,
// and goes on after the outermost block's end, instead of running out of
// stack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "template/czl_parser.h"
#include "template/table_parser_for_tests.h"

namespace hodomex {
namespace {

// Expands a template text through a real file, as the parser takes a path, and returns the page.
// The process id in the name keeps test processes running at the same time apart.
std::string Expand(TableParser& parser, const std::string& text) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("block_depth_test_" + std::to_string(getpid()) + ".html");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it.
    std::ofstream(file, std::ios::binary) << text;
    parser.Parse(String(file.string()), "null");
    std::filesystem::remove(file);
    return parser.page;
}

// Matches a whole line, so that looking for "L1" does not succeed on "L10"; the second test covers
// a line at the very start of the page, which has no newline before it.
bool Shows(const std::string& page, const std::string& line) {
    return page.find("\n" + line + "\n") != std::string::npos || page.rfind(line + "\n", 0) == 0;
}

constexpr int kDepth = CZLParser::kMaxBlockDepth;

// "L" and the number: the label of the line inside block `i`.
std::string Label(int i) {
    std::string label = "L";
    label += std::to_string(i);
    return label;
}

// Runs once with exactly as many blocks as the bound allows and once far beyond it. Labels count
// from 0, so the deepest line that may show is kDepth - 1, and "after" shows that expansion
// resumes behind the outermost end.
TEST(BlockDepth, IfBlocksDeeperThanTheBoundArePassedOver) {
    for (const int blocks : {kDepth, 100000}) {
        TableParser parser;
        parser.conditions["yes"] = 1;
        std::string text;
        for (int i = 0; i < blocks; ++i) text += "<!$GEO_IF yes>\n" + Label(i) + "\n";
        for (int i = 0; i < blocks; ++i) text += "<!$GEO_IF END>\n";
        text += "after\n";
        const std::string page = Expand(parser, text);
        EXPECT_TRUE(Shows(page, "L0")) << blocks;
        EXPECT_TRUE(Shows(page, Label(kDepth - 1))) << blocks;
        EXPECT_FALSE(Shows(page, Label(kDepth))) << blocks;
        EXPECT_TRUE(Shows(page, "after")) << blocks;
    }
}

TEST(BlockDepth, LoopBlocksDeeperThanTheBoundArePassedOver) {
    TableParser parser;
    const int blocks = 2 * kDepth;
    std::string text;
    for (int i = 0; i < blocks; ++i) {
        std::string name = "n";
        name += std::to_string(i);
        // The closing letter keeps one loop name from being the beginning of another: "n1" starts
        // "n10", but "n1x" does not start "n10x".
        name += 'x';
        parser.loopItems[name] = 1;
        text += "<!$GEO_LOOP " + name + ">\n" + Label(i) + "\n";
    }
    // Loop ends carry names, so they are written from the innermost block outwards.
    for (int i = blocks - 1; i >= 0; --i) {
        text += "<!$GEO_LOOP END n";
        text += std::to_string(i);
        text += "x>\n";
    }
    text += "after\n";
    const std::string page = Expand(parser, text);
    EXPECT_TRUE(Shows(page, "L0")) << page.substr(0, 500);
    EXPECT_TRUE(Shows(page, Label(kDepth - 1)));
    EXPECT_FALSE(Shows(page, Label(kDepth)));
    EXPECT_TRUE(Shows(page, "after"));
}

TEST(BlockDepth, InsertAndListBlocksDeeperThanTheBoundArePassedOver) {
    for (const char* tag : {"$GEO_INSERT part", "$GEO_LIST"}) {
        // The end tag is the first word plus " END": "$GEO_INSERT part" gives "$GEO_INSERT END".
        // "$GEO_LIST" has no space, so find returns npos and substr keeps the whole word.
        const std::string end = std::string(tag).substr(0, std::string(tag).find(' ')) + " END";
        TableParser parser;
        std::string text;
        for (int i = 0; i < 100000; ++i) text += std::string("<!") + tag + ">\n" + Label(i) + "\n";
        for (int i = 0; i < 100000; ++i) text += "<!" + end + ">\n";
        text += "after\n";
        const std::string page = Expand(parser, text);
        EXPECT_TRUE(Shows(page, "L0")) << tag;
        EXPECT_TRUE(Shows(page, Label(kDepth - 1))) << tag;
        EXPECT_FALSE(Shows(page, Label(kDepth))) << tag;
        EXPECT_TRUE(Shows(page, "after")) << tag;
    }
}

}  // namespace
}  // namespace hodomex
