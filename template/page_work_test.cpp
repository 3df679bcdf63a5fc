// The bound on one page's work: a template whose loop starts itself again
// stops at the bound with its trace comment, whether its lines are short or
// long or hold many replacements, and the next page of the same parser (a
// long-lived process keeps it) starts with the whole bound again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "template/czl_parser.h"
#include "template/table_parser_for_tests.h"

namespace hodomex {
namespace {

namespace fs = std::filesystem;

// A table parser whose loops give up after several times the rounds the
// bound allows a page, so that a page the bound failed to stop ends all
// the same (and the test fails) instead of running until memory runs out.
class GuardedParser : public TableParser {
public:
    int NextLoopItem(const String& loopName) override {
        if (++rounds > roundLimit) return 0;
        return TableParser::NextLoopItem(loopName);
    }

    uint64_t rounds = 0;
    uint64_t roundLimit = CZLParser::kMaxPageWork / 16;
};

class PageWork : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("page_work_test_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        parser_ = NewParser();
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::unique_ptr<GuardedParser> NewParser() {
        auto parser = std::make_unique<GuardedParser>();
        parser->includeDirectory = folder_.string();
        // Answers two items, then none, and starts again when asked after that.
        parser->loopItems["again"] = 2;
        parser->restartingLoops.insert("again");
        return parser;
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // The page of the template `text`, from the parser of the test, which
    // keeps its state from page to page as a long-lived process does.
    std::string Expand(const std::string& text, int traceLevel = 2) {
        Write("page.html", text);
        parser_->page.clear();
        parser_->calls.clear();
        parser_->rounds = 0;
        parser_->SetTraceLevel(traceLevel);
        parser_->Parse(String((folder_ / "page.html").string()), "null");
        return parser_->page;
    }

    fs::path folder_;
    std::unique_ptr<GuardedParser> parser_;
};

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

const std::string kComment(CZLParser::kPageStoppedComment);
// The loop nested in itself takes the items of the one around it, which
// then starts again: without a bound it never ends.
const std::string kRestartingLoop = "$GEO_LOOP again\nx\n$GEO_LOOP again\n";

TEST_F(PageWork, ALoopThatStartsItselfAgainStopsAtTheBound) {
    for (const int level : {2, 0}) {
        parser_ = NewParser();
        const std::string page = Expand(kRestartingLoop, level);
        EXPECT_EQ(Count(page, kComment), level == 2 ? 1u : 0u) << level;
        // A round replays the two lines of the body (each its length and
        // the line's work) and writes "x" and an empty line.
        const uint64_t round = 1 + 15 + 2 * CZLParser::kPageLineWork + 2 + 1;
        const uint64_t rounds = Count(page, "x\n");
        EXPECT_GE(rounds, CZLParser::kMaxPageWork / round - 2) << level;
        EXPECT_LE(rounds, CZLParser::kMaxPageWork / round + 2) << level;
    }
}

TEST_F(PageWork, LongLinesStopAtTheBound) {
    const std::string longLine(8000, 'y');
    parser_->roundLimit = 16 * CZLParser::kMaxPageWork / longLine.size();
    const std::string page = Expand("$GEO_LOOP again\n" + longLine + "\n$GEO_LOOP again\n");
    EXPECT_EQ(Count(page, kComment), 1u);
    // The line replayed and the line written each count, and so do the
    // nested loop's line and the empty line it leaves.
    const uint64_t written = longLine.size() + 1 + 1;
    const uint64_t round = longLine.size() + CZLParser::kPageLineWork + written + 15 + CZLParser::kPageLineWork;
    const uint64_t rounds = Count(page, longLine);
    EXPECT_GE(rounds, CZLParser::kMaxPageWork / round - 2);
    EXPECT_LE(rounds, CZLParser::kMaxPageWork / round + 2);
}

// Each replacement moves the rest of the line, so the line counts again
// after each one: a short page of lines with many replacements stops too.
TEST_F(PageWork, EveryReplacementCountsTheLineAgain) {
    parser_->variables["$GEO_EMPTY"] = "";
    // The call sends the line through the rescanning substitution.
    std::string line = std::string(4000, 'a') + " @GEO_URL_ENCODE(\"x\")";
    for (int i = 0; i < 100; ++i) line += " $GEO_EMPTY";
    parser_->roundLimit = 16 * CZLParser::kMaxPageWork / line.size();
    const std::string page = Expand("$GEO_LOOP again\n" + line + "\n$GEO_LOOP again\n");
    EXPECT_EQ(Count(page, kComment), 1u);
    // About 0.5 MB of work a round, against 9 KB read and written.
    const size_t rounds = Count(page, std::string(4000, 'a') + " x");
    EXPECT_GT(rounds, CZLParser::kMaxPageWork / 600'000);
    EXPECT_LT(rounds, CZLParser::kMaxPageWork / 400'000);
}

TEST_F(PageWork, AStopInAnIncludeStopsTheWholePage) {
    Write("inc.html", kRestartingLoop);
    const std::string page = Expand("before\n$GEO_READ_HTML inc\nafter the include\n");
    const size_t comment = page.find(kComment);
    ASSERT_NE(comment, std::string::npos);
    EXPECT_LT(page.find("before\n"), comment);
    EXPECT_EQ(Count(page, kComment), 1u);
    EXPECT_EQ(page.find("after the include"), std::string::npos);
}

TEST_F(PageWork, EveryPageStartsWithTheWholeBound) {
    parser_->loopItems["first"] = 3;
    parser_->loopItems["second"] = 3;
    const auto normal = [](const char* loop) {
        return std::string("top\n$GEO_LOOP ") + loop + "\nrow\n$GEO_LOOP END " + loop + "\nbottom\n";
    };
    const std::string first = Expand(normal("first"), 0);
    EXPECT_EQ(Count(first, "row\n"), 3u);
    EXPECT_EQ(Count(Expand(kRestartingLoop), kComment), 1u);
    const std::string second = Expand(normal("second"), 0);
    EXPECT_EQ(Count(second, "row\n"), 3u);
    EXPECT_NE(second.find("bottom\n"), std::string::npos);
    // Two pages each of three quarters of the bound (a round replays the
    // body's line and the end line and writes "m"): neither is stopped.
    const int rounds = static_cast<int>(CZLParser::kMaxPageWork / 200);
    for (const char* loop : {"many", "more"}) {
        parser_->loopItems[loop] = rounds;
        const std::string page = Expand(std::string("$GEO_LOOP ") + loop + "\nm\n$GEO_LOOP END " + loop + "\nend\n");
        EXPECT_EQ(Count(page, kComment), 0u) << loop;
        EXPECT_EQ(Count(page, "m\n"), static_cast<size_t>(rounds)) << loop;
        EXPECT_NE(page.find("end\n"), std::string::npos) << loop;
    }
}

}  // namespace
}  // namespace hodomex
