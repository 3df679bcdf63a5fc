// Focused tests of the scanner, the output stream and the bounds; whole
// pages are covered by the golden cases (template_golden_test.cpp).
#include "template/czl_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "template/table_parser_for_tests.h"
#include "template/tag_text.h"
#include "template/url_encode_function.h"

namespace hodomex {
namespace {

namespace fs = std::filesystem;

// A scratch folder removed again when the test ends.
class ScratchFolder {
public:
    ScratchFolder() : path_(fs::temp_directory_path() / ("czl_parser_test_" + std::to_string(getpid()) + "_" +
                                                           std::to_string(counter_++))) {
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string Path() const { return path_.string(); }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

std::string Expand(TableParser& parser, const std::string& text, const String& mime = "null") {
    ScratchFolder folder;
    parser.includeDirectory = folder.Path();
    parser.Parse(folder.Write("page.html", text), mime);
    return parser.page;
}

TEST(FindTemplate, TriesHtmlThenHtmThenXml) {
    ScratchFolder folder;
    String path = "untouched";
    EXPECT_EQ(CZLParser::FindTemplate(folder.Path(), "a", path), -1);
    EXPECT_EQ(path, "untouched");
    folder.Write("a.xml", "");
    EXPECT_EQ(CZLParser::FindTemplate(folder.Path(), "a", path), 0);
    EXPECT_EQ(path, folder.Path() + "/a.xml");
    folder.Write("a.htm", "");
    EXPECT_EQ(CZLParser::FindTemplate(folder.Path(), "a", path), 0);
    EXPECT_EQ(path, folder.Path() + "/a.htm");
    folder.Write("a.html", "");
    EXPECT_EQ(CZLParser::FindTemplate(folder.Path() + "/", "a", path), 0);
    EXPECT_EQ(path, folder.Path() + "/a.html");
    EXPECT_EQ(CZLParser::FindTemplate("", "", path), -1);
}

TEST(Parse, TraceLevelGatesStampAndOpeningComment) {
    for (int level : {0, 1, 2}) {
        TableParser parser;
        parser.SetTraceLevel(level);
        ScratchFolder folder;
        const std::string file = folder.Write("p.html", "x\n");
        ASSERT_EQ(parser.Parse(file, "text/html"), 1);
        std::string expected = "Content-type: text/html\n\n\n";
        if (level >= 1) expected += "<!-- Testparser 1.0 STAMP -->\n\n";
        if (level >= 2) expected += "<! Opening " + file + " >\n\n";
        expected += "x\n\n\n";
        // The stamp's build date and time, "Dec 13 1999 19:51:42", vary by build.
        const std::string page = std::regex_replace(
            parser.page, std::regex(R"([A-Z][a-z]{2} [ 0-9]\d \d{4} \d\d:\d\d:\d\d)"), "STAMP");
        EXPECT_EQ(page, expected) << "level " << level;
    }
}

TEST(Parse, MissingFileWritesOnlyTheTraceComment) {
    TableParser parser;
    parser.SetTraceLevel(2);
    EXPECT_EQ(parser.Parse("no/such/file.html", "text/html"), 0);
    EXPECT_EQ(parser.page, "<! Unable to open no/such/file.html >\n\n");
    // No header went out, so the next page that opens writes one.
    ScratchFolder folder;
    parser.page.clear();
    parser.SetTraceLevel(0);
    EXPECT_EQ(parser.Parse(folder.Write("p.html", "x"), "text/html"), 1);
    EXPECT_EQ(parser.page, "Content-type: text/html\n\n\nx\n");
}

TEST(Parse, HeaderIsWrittenOncePerParserUntilReset) {
    TableParser parser;
    ScratchFolder folder;
    const std::string file = folder.Write("p.html", "x");
    parser.Parse(file, "text/plain");
    parser.Parse(file, "text/plain");
    EXPECT_EQ(parser.page, "Content-type: text/plain\n\n\nx\nx\n");
    parser.Reset();
    parser.page.clear();
    parser.Parse(file, "text/plain");
    EXPECT_EQ(parser.page, "Content-type: text/plain\n\n\nx\n");
}

TEST(Parse, IncludeDeeperThanTheBoundWritesTheUnableComment) {
    TableParser parser;
    parser.SetTraceLevel(2);
    ScratchFolder folder;
    parser.includeDirectory = folder.Path();
    const std::string file = folder.Write("self.html", "<!$GEO_READ_HTML self>\n");
    parser.Parse(file, "null");
    // Every level opens the file once; the one past the bound cannot.
    const std::string opening = "<! Opening " + file + " >";
    size_t opened = 0;
    for (size_t at = parser.page.find(opening); at != std::string::npos; at = parser.page.find(opening, at + 1)) {
        ++opened;
    }
    EXPECT_EQ(opened, static_cast<size_t>(CZLParser::kMaxIncludeDepth));
    EXPECT_NE(parser.page.find("<! Unable to open " + file + " >"), std::string::npos);
}

TEST(Parse, IncludesOfOnePageStopAtTheirBudget) {
    TableParser parser;
    parser.SetTraceLevel(2);
    ScratchFolder folder;
    parser.includeDirectory = folder.Path();
    // Two includes of itself per level: 2^16 files within the depth bound.
    const std::string file = folder.Write("twice.html", "<!$GEO_READ_HTML twice>\n<!$GEO_READ_HTML twice>\n");
    parser.Parse(file, "null");
    const auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = parser.page.find(text); at != std::string::npos; at = parser.page.find(text, at + 1)) ++n;
        return n;
    };
    // The page itself and the budget of includes open; the rest write the comment.
    EXPECT_EQ(count("<! Opening " + file + " >"), static_cast<size_t>(CZLParser::kMaxIncludesPerPage) + 1);
    EXPECT_GT(count("<! Unable to open " + file + " >"), 0u);

    // The budget is the page's: the next page includes as many again.
    parser.page.clear();
    parser.Parse(file, "null");
    EXPECT_EQ(count("<! Opening " + file + " >"), static_cast<size_t>(CZLParser::kMaxIncludesPerPage) + 1);
}

TEST(ReadLine, LongLinesAreReadInPiecesOfTheLimit) {
    TableParser parser;
    const std::string longLine(10000, 'a');
    EXPECT_EQ(Expand(parser, longLine + "\nb"),
              std::string(8191, 'a') + "\n" + std::string(10000 - 8191, 'a') + "\nb\n");
}

TEST(ReadLine, CarriageReturnStaysInTheLine) {
    TableParser parser;
    EXPECT_EQ(Expand(parser, "a\r\nb"), "a\r\nb\n");
}

TEST(Substitution, LineIsCutTo8191BytesAfterReplacement) {
    TableParser parser;
    parser.variables["$GEO_BIG"] = std::string(9000, 'v');
    EXPECT_EQ(Expand(parser, "$GEO_BIG tail"), std::string(8191, 'v') + "\n");
}

// A value that makes a line pass the line buffer cuts the line before the
// tag that holds the value, so the lines after it stay text and tags of
// their own: a request value on the next line cannot turn into attributes.
TEST(Substitution, ACutLineNeverEndsInsideATag) {
    TableParser parser;
    const std::string big(CZLParser::kLineBufferSize, 'v');
    parser.variables["$GEO_BIG"] = big;
    parser.outsideVariables["$GEO_QUOTES"] = std::string(2000, '"');  // six bytes each in the page
    parser.outsideVariables["$GEO_NEXT"] = "x onfocus=alert(1) autofocus";
    const std::string page =
        "<p>before</p><a href=\"/x?$GEO_BIG\">link</a>\n"
        "<input name=\"a\" value=\"$GEO_QUOTES\">\n"
        "<input name=\"b\" value=\"$GEO_NEXT\">\n"
        "text $GEO_BIG\n";
    EXPECT_EQ(Expand(parser, page), "<p>before</p>\n\n<input name=\"b\" value=\"x onfocus=alert(1) autofocus\">\ntext " +
                               big.substr(0, CZLParser::kLineBufferSize - 1 - 5) + "\n\n\n");
}

TEST(Substitution, ReplacementsPerLineAreBounded) {
    TableParser parser;
    parser.variables["$GEO_N"] = "n";
    std::string line;
    for (int i = 0; i < 300; ++i) line += "$GEO_N ";
    std::string work = line;
    parser.SubstituteVariables(work);
    // 256 expanded, the remaining 44 left as written.
    size_t left = 0;
    for (size_t at = work.find("$GEO_N"); at != std::string::npos; at = work.find("$GEO_N", at + 1)) ++left;
    EXPECT_EQ(left, 300U - CZLParser::kMaxReplacementsPerLine);
    EXPECT_EQ(work.substr(0, 4), "n n ");
}

TEST(Substitution, UnresolvedLineIsLeftUntouched) {
    TableParser parser;
    std::string line = "$GEO_NOPE @GEO_NOPE(\"x\") " + std::string(9000, 'z');
    const std::string before = line;
    parser.SubstituteVariables(line);
    EXPECT_EQ(line, before);  // not cut: nothing was replaced
}

TEST(Substitution, FunctionArgumentsTakeTheRawValueOfOutsideText) {
    TableParser parser;
    parser.outsideVariables["$GEO_Q"] = "<a&b>";
    std::string line = R"(@GEO_URL_ENCODE($GEO_Q) $GEO_Q)";
    parser.SubstituteVariables(line);
    EXPECT_EQ(line, "%3ca%26b%3e &lt;a&amp;b&gt;");
}

// A parser whose $GEO_LATE is declined when first asked and answers
// `lateText` afterwards, so that a line's second substitution (in
// OutputLine) can change what the first one left.
class LateAnswerParser : public TableParser {
public:
    std::string lateText;
    int GetVariable(const String& name, TemplateValue& value) override {
        if (name.str() == "$GEO_LATE" && lateAsked_++ > 0) {
            value.SetText(String(lateText));
            return 1;
        }
        return TableParser::GetVariable(name, value);
    }

private:
    int lateAsked_ = 0;
};

// OutputLine decides on the line as its own substitution left it, also for
// tag lines whose tags were known before it: a second substitution that
// makes an OUTPUT or INPUT line a conditional declaration drops it.
TEST(Output, ConditionalLinesAreJudgedAfterTheirOwnSubstitution) {
    struct Case {
        std::string line;
        std::string lateText;
        std::string page;
    };
    const Case cases[] = {
        {"<!$GEO_LATE $GEO_OUTPUT item>", "$GEO_ELSE", "written\n"},
        {"<!$GEO_LATE $GEO_OUTPUT item>", "late", "written\n<!late $GEO_OUTPUT item>\n"},
        {"<!$GEO_LATE $GEO_INPUT x>", "$GEO_IF", ""},
    };
    for (const Case& c : cases) {
        LateAnswerParser parser;
        parser.lateText = c.lateText;
        parser.outputs["item"] = "written";
        std::string page = Expand(parser, c.line);
        // The ResolveInput warning is not what this test is about.
        page = std::regex_replace(page, std::regex("<!--[^\n]*-->\n"), "");
        EXPECT_EQ(page, c.page) << c.line;
    }
}

// Outside text goes in escaped whenever it holds a byte to escape, wherever
// that byte is and however long the text is (the test runs over rounds of
// bytes and the bytes left over).
TEST(Substitution, OutsideTextIsEscapedWhereverTheByteToEscapeIs) {
    for (const char special : std::string("&<>\"'$@")) {
        for (size_t length = 1; length < 20; ++length) {
            for (size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = special;
                if (special == '$' || special == '@') text.insert(at + 1, "GEO_X");  // what EscapeHtml rewrites of them
                TableParser parser;
                parser.outsideVariables["$GEO_Q"] = text;
                std::string line = "[$GEO_Q]";
                parser.SubstituteVariables(line);
                EXPECT_EQ(line, "[" + EscapeHtml(String(text)).str() + "]") << text;
            }
        }
    }
}

// After a replacement the line is scanned again from its start: text in
// front of the replacement may now form a name with the new text, and
// references declined before are asked again.
TEST(Substitution, RescanFindsNamesThatAReplacementCompletes) {
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"$GEO_A$GEO_B", "joined"},                  // $GEO_A (unknown) + "X" is $GEO_AX
        {"[$GEO_A] $GEO_B $GEO_A$GEO_B", "[$GEO_A] X joined"},
        {"$GE$GEO_C.", "d."},                        // "$GE" + "O_D" is $GEO_D
        {"$GEO$GEO_E", "d"},                         // "$GEO" + "_D"
        {"$GEO_B$GEO_B$GEO_E", "XX_D"},
        {R"x(@GE@GEO_URL_ENCODE("O_URL_ENCODE(")"a b"))x", "a%20b"},  // a call that a call's result completes
        {R"x(@GEO_FOO("x") @GE@GEO_URL_ENCODE("O_URL_ENCODE(")"a b"))x", R"x(@GEO_FOO("x") a%20b)x"},
    };
    for (const Case& c : cases) {
        TableParser parser;
        parser.variables = {{"$GEO_B", "X"}, {"$GEO_AX", "joined"}, {"$GEO_C", "O_D"}, {"$GEO_D", "d"}, {"$GEO_E", "_D"}};
        std::string line = c.line;
        parser.SubstituteVariables(line);
        EXPECT_EQ(line, c.expected) << c.line;
    }
}

// A hook may write a line of its own, expanded in turn, while a line is
// being expanded; each level keeps its own buffers.
// A replayed loop line goes from one listed reference to the next while
// the replacements cannot start or complete a name; it must give what the
// line gives outside a loop, with the same questions in the same order,
// also where a replacement completes a name, puts in a reference, follows
// a '$' or a declined reference.
TEST(Substitution, LoopLinesAreSubstitutedAsLinesOutsideALoop) {
    // The questions go into the hook calls, so that their order with the
    // other hooks shows too.
    struct AskingParser : TableParser {
        int GetVariable(const String& name, TemplateValue& value) override {
            calls.push_back("ask " + name.str());
            return TableParser::GetVariable(name, value);
        }
    };
    std::string manyReferences;
    for (int i = 0; i <= CZLParser::kMaxReplacementsPerLine; ++i) manyReferences += "$GEO_B ";
    const std::string lines[] = {
        "$GEO_A$GEO_B",  "[$GEO_A] $GEO_B $GEO_A$GEO_B", "$GE$GEO_C.",      "$GEO$GEO_E", "$GEO_B$GEO_B$GEO_E",
        "$GEO_S, $GEO_B", "$GEO_Q $GEO_B",               "x$GEO_B$GEO_C$GEO_D y", "$$GEO_B $GEO_B", "$GEO_N$GEO_N$GEO_B",
        // Where the order of the questions shows a name that a replacement made.
        "$GE$GEO_C $GEO_B", "$GEO_S $GEO_C", "$GEO$GEO_E $GEO_C", "$GEO_A$GEO_B $GEO_C",
        // A value that ends in a '$' right before a reference.
        "$GEO_T$GEO_B",
        // Lines that still hold a "GEO_" after their references are replaced
        // (in the line's own text or in a value) have their links rewritten.
        R"(<A HREF="/x?y=$GEO_B" GEO_BACK_ID button=h>$GEO_B</A>)", R"(<A HREF="/x?y=$GEO_B" $GEO_K button=h>b</A>)",
        // The replacement limit (the reference past it is asked when the
        // line is written, after its OUTPUT tag was handled) and the cut to
        // 8191 bytes.
        manyReferences + "<!$GEO_OUTPUT item>", "$GEO_W $GEO_B tail",
    };
    const auto fill = [](TableParser& parser) {
        parser.variables = {{"$GEO_B", "X"}, {"$GEO_AX", "joined"}, {"$GEO_C", "O_D"}, {"$GEO_D", "d"},
                            {"$GEO_E", "_D"}, {"$GEO_S", "<$GEO_B>"}, {"$GEO_N", ""},
                            {"$GEO_T", "x$"}, {"$GEO_K", "GEO_BACK_ID"}, {"$GEO_W", std::string(9000, 'w')}};
        parser.hiddenTexts["h"] = "&state=2";
        parser.outputs["item"] = "written";
        parser.outsideVariables["$GEO_Q"] = "$GEO_B & $GEO_C";
        parser.loopItems["l"] = 2;
    };
    // Inside the loop the names are also bound, and asked by their handles.
    struct BindingParser : AskingParser {
        std::vector<std::string> bound;
        VariableHandle BindVariable(const String& name) override {
            bound.push_back(name.str());
            return static_cast<VariableHandle>(bound.size());
        }
        int GetBoundVariable(VariableHandle handle, const String& name, TemplateValue& value) override {
            EXPECT_EQ(bound.at(static_cast<size_t>(handle) - 1), name.str());
            return AskingParser::GetVariable(name, value);
        }
    };
    for (const std::string& line : lines) {
        AskingParser outside;
        fill(outside);
        const std::string text = line + "\n";
        const std::string expected = Expand(outside, text + text);
        AskingParser byName;
        BindingParser binding;
        for (AskingParser* inside : {&byName, static_cast<AskingParser*>(&binding)}) {
            fill(*inside);
            const std::string endLine = "<!$GEO_LOOP END l>\n";
            std::string page = Expand(*inside, "<!$GEO_LOOP l>\n" + text + endLine);
            const size_t end = page.find(endLine);
            ASSERT_NE(end, std::string::npos) << line;
            EXPECT_EQ(page.erase(end, endLine.size()), expected) << line;
            // The loop's own lines ask for $GEO_LOOP (in ProcessLine and in
            // OutputLine), and the loop for its items.
            std::erase_if(inside->calls, [](const std::string& call) {
                return call == "ask $GEO_LOOP" || call.starts_with("loop ");
            });
            EXPECT_EQ(inside->calls, outside.calls) << line;
        }
    }
}

// A reference of a loop line is bound once and asked by its handle on every
// round, declined ones included; values that change per round come through.
TEST(Substitution, LoopReferencesAreBoundOnceAndAskedEveryRound) {
    struct BindingParser : TableParser {
        std::vector<std::string> bound;
        std::vector<std::string> askedByHandle;
        VariableHandle BindVariable(const String& name) override {
            bound.push_back(name.str());
            return static_cast<VariableHandle>(bound.size());
        }
        int GetBoundVariable(VariableHandle handle, const String& name, TemplateValue& value) override {
            askedByHandle.push_back(bound.at(static_cast<size_t>(handle) - 1));
            return GetVariable(name, value);
        }
    };
    BindingParser parser;
    parser.variables["$GEO_B"] = "b";
    parser.loopItems["l"] = 3;
    EXPECT_EQ(Expand(parser, "<!$GEO_LOOP l>\n$GEO_ITEM_L:$GEO_NOPE:$GEO_B\n<!$GEO_LOOP END l>\n"),
              "1:$GEO_NOPE:b\n2:$GEO_NOPE:b\n3:$GEO_NOPE:b\n<!$GEO_LOOP END l>\n\n\n");
    const std::vector<std::string> line{"$GEO_ITEM_L", "$GEO_NOPE", "$GEO_B"};
    // The loop tag's own line is bound too.
    std::erase(parser.bound, "$GEO_LOOP");
    std::erase(parser.askedByHandle, "$GEO_LOOP");
    EXPECT_EQ(parser.bound, line);
    std::vector<std::string> everyRound;
    for (int round = 0; round < 3; ++round) everyRound.insert(everyRound.end(), line.begin(), line.end());
    EXPECT_EQ(parser.askedByHandle, everyRound);
}

TEST(Substitution, HookWritingALineInTheMiddleOfALineLeavesItIntact) {
    struct WritingParser : TableParser {
        int GetVariable(const String& name, TemplateValue& value) override {
            if (name == "$GEO_WRITE") {
                // The value is set before the line is written.
                value.SetText("w");
                OutputLine(R"x(written $GEO_INNER @GEO_URL_ENCODE("x y") $GEO_LONG_NAME_OF_A_VARIABLE $GEO_NONE)x");
                return 1;
            }
            return TableParser::GetVariable(name, value);
        }
    };
    WritingParser parser;
    parser.variables = {{"$GEO_INNER", "inner value"}, {"$GEO_B", "b"}, {"$GEO_LONG_NAME_OF_A_VARIABLE", "long"}};
    std::string line = R"x(<!$GEO_OUTPUT x> [$GEO_LONG_NAME_OF_A_VARIABLE$GEO_WRITE|$GEO_B] @GEO_URL_ENCODE("a b"))x";
    parser.ProcessLine(nullptr, line);
    EXPECT_EQ(parser.page,
              "written inner value x%20y long $GEO_NONE\n"
              "<!$GEO_OUTPUT x> [longw|b] a%20b\n");
}

TEST(FunctionRegistry, FirstRegistrationStaysAndResetRestoresAfterClear) {
    struct Shout : TemplateFunction {
        const char* Name() const override { return UrlEncodeFunction::kName; }
        void Apply(String& text) const override { text.ToUpper(); }
    };
    TableParser parser;
    FunctionRegistry& registry = FunctionRegistry::Instance();
    EXPECT_FALSE(registry.Register(std::make_shared<Shout>()));
    std::string line = R"(@GEO_URL_ENCODE("a b"))";
    parser.SubstituteVariables(line);
    EXPECT_EQ(line, "a%20b");

    registry.Clear();
    line = R"(@GEO_URL_ENCODE("a b"))";
    parser.SubstituteVariables(line);
    EXPECT_EQ(line, R"(@GEO_URL_ENCODE("a b"))");
    parser.Reset();
    parser.SubstituteVariables(line);
    EXPECT_EQ(line, "a%20b");
    EXPECT_EQ(registry.Size(), 1U);
}

TEST(FunctionRegistry, FunctionOutlivesTheParserThatRegisteredIt) {
    FunctionRegistry::Instance().Clear();
    { TableParser first; }
    ASSERT_NE(FunctionRegistry::Instance().Find("@geo_url_encode"), nullptr);
    String text = "a b";
    FunctionRegistry::Instance().Find("@GEO_URL_ENCODE")->Apply(text);
    EXPECT_EQ(text, "a%20b");
}

TEST(TagArgument, RunsToTheClosingBracketOrTheEnd) {
    struct Case {
        const char* text;
        const char* argument;
    };
    const Case cases[] = {
        {" results>", "results"},
        {"\t NOT x  >tail>", "NOT x"},
        {"no bracket  ", "no bracket"},
        {">", ""},
        {"", ""},
    };
    TableParser parser;
    for (const Case& c : cases) {
        String argument = "old";
        EXPECT_EQ(parser.GetTagArgument(c.text, argument), 1);
        EXPECT_TRUE(argument.EqualsExactly(c.argument)) << '"' << c.text << "\" gave \"" << argument << '"';
    }
}

// Each reserved name in any case, and nothing next to one: the same name
// with a letter changed, dropped or added, and other names of its length.
TEST(TagUtilities, ReservedNamesExactlyIgnoringCase) {
    const std::vector<std::string> reserved{
        "$GEO_PATH",   "$GEO_IMAGE",   "$GEO_SRCFILE", "$GEO_HIDDEN",       "$GEO_INSERT",
        "$GEO_BACK",   "$GEO_BROWSER_BACK", "$GEO_LIST", "$GEO_IF",         "$GEO_ELSE",
        "$GEO_LOOP",   "$GEO_OUTPUT",  "$GEO_CHECKED", "$GEO_SELECTED",     "$GEO_OPTION",
        "$GEO_RETURN", "$GEO_COMMENT", "$GEO_NOBREAK", "$GEO_READ_HTML",    "$GEO_USERDEF",
    };
    TableParser parser;
    for (const std::string& name : reserved) {
        std::string lower = name;
        for (char& c : lower) c = AsciiLower(c);
        std::string mixed = name;
        mixed[5] = AsciiLower(mixed[5]);
        for (const std::string& form : {name, lower, mixed}) EXPECT_EQ(parser.IsReservedTagName(String(form)), 1) << form;
        for (size_t i = 0; i < name.size(); ++i) {
            std::string changed = name;
            changed[i] = changed[i] == 'X' ? 'Y' : 'X';
            std::string dropped = name;
            dropped.erase(i, 1);
            for (const std::string& other : {changed, dropped, name + "S", name.substr(0, i) + "_" + name.substr(i)}) {
                if (std::find(reserved.begin(), reserved.end(), other) == reserved.end()) {
                    EXPECT_EQ(parser.IsReservedTagName(String(other)), 0) << other;
                }
            }
        }
    }
    for (const char* other : {"", "$", "$GEO_", "$GEO_X", "$GEO_ORIGIN_NAME", "$GEO_BROWSER_BACK_TO_THE_START"}) {
        EXPECT_EQ(parser.IsReservedTagName(other), 0) << other;
    }
}

TEST(TagUtilities, ReservedNamesAndFirstTagName) {
    TableParser parser;
    EXPECT_TRUE(parser.IsReservedTagName("$geo_browser_back"));
    EXPECT_TRUE(parser.IsReservedTagName("$GEO_USERDEF"));
    EXPECT_FALSE(parser.IsReservedTagName("$GEO_ECHO_X"));
    String name;
    parser.ExtractTagName("<a $GEO_IMAGE/x.gif $GEO_Y>", name);
    EXPECT_TRUE(name.EqualsExactly("$GEO_IMAGE"));
    parser.ExtractTagName("no tag", name);
    EXPECT_TRUE(name.IsEmpty());
}

TEST(TagUtilities, TextOnlyMarkerIsFoundWhereverItStands) {
    TableParser parser;
    for (const std::string line : {"<!>", "x <!> $GEO_IF a", "<!$GEO_IF a><!>", "!<!>", "<!!>", "<! >", "<!", "!>", "",
                                   "<!-- x --> <!$GEO_IF> !!", "<<!>>"}) {
        EXPECT_EQ(parser.HasTextOnlyMarker(line), Contains(line, "<!>")) << line;
    }
}

TEST(NoBreak, JoinedLinesLoseLeadingAndTrailingBlanks) {
    TableParser parser;
    EXPECT_EQ(Expand(parser, "<!$GEO_NOBREAK>\n  a  \n\n   \n b c \n<!$GEO_NOBREAK END>"),
              "<!$GEO_NOBREAK>ab c\n<!$GEO_NOBREAK END>\n");
}

TEST(ProcessLine, ReturnInTheOutermostFileEndsThePage) {
    TableParser parser;
    EXPECT_EQ(Expand(parser, "a\n<!$GEO_RETURN>\nb\n"), "a\n<!$GEO_RETURN>\n\n\n");
}

TEST(Loop, IncludeInsideALoopReadsItsOwnFile) {
    TableParser parser;
    parser.loopItems["items"] = 2;
    ScratchFolder folder;
    parser.includeDirectory = folder.Path();
    folder.Write("part.html", "part $GEO_ITEM_ITEMS");
    parser.Parse(folder.Write("page.html", "<!$GEO_LOOP items>\n<!$GEO_READ_HTML part>\n<!$GEO_LOOP END items>"),
                 "null");
    EXPECT_EQ(parser.page,
              "part 1\n<!$GEO_READ_HTML part>\npart 2\n<!$GEO_READ_HTML part>\n<!$GEO_LOOP END items>\n");
}

// Lines are known to hold no reference by where they lie and how long they
// are: plain and expanded lines of one length, in the same buffer, in and
// out of a loop and written by a hook in the middle of one, each keep their
// own answer.
// An IF or a nested loop in a loop body is read from the line as the
// substitution left it on each round: a line that changes from round to
// round is read again, one that does not keeps what was read.
TEST(Loop, BlockTagLinesAreReadAsEachRoundLeavesThem) {
    TableParser parser;
    parser.loopItems["l"] = 3;
    parser.loopItems["m"] = 1;
    parser.restartingLoops.insert("m");
    parser.conditions = {{"c1", 1}, {"c2", 0}, {"c3", 1}, {"NOTICE", 0}, {"ICE", 0}};
    parser.variables["$GEO_N"] = "NOT";
    const std::string page = Expand(parser,
                                    "<!$GEO_LOOP l>\n<!$GEO_IF c$GEO_ITEM_L>\nyes $GEO_ITEM_L\n<!$GEO_IF END>\n"
                                    "<!$GEO_IF $GEO_N c$GEO_ITEM_L>\nnot $GEO_ITEM_L\n<!$GEO_IF END>\n"
                                    "<!$GEO_IF NOTICE>\nnotice $GEO_ITEM_L\n<!$GEO_IF END>\n"
                                    "<!$GEO_LOOP m>\nm $GEO_ITEM_L\n<!$GEO_LOOP END m>\n<!$GEO_LOOP END l>\n");
    EXPECT_EQ(page,
              "yes 1\nnotice 1\nm 1\n<!$GEO_LOOP END m>\n"
              "not 2\nnotice 2\nm 2\n<!$GEO_LOOP END m>\n"
              "yes 3\nnotice 3\nm 3\n<!$GEO_LOOP END m>\n<!$GEO_LOOP END l>\n\n\n");
}

// Loops and IF keys bound to handles are still asked on every round, also
// when the item counts and the conditions change from round to round, and a
// handle is not used past the run of the outermost loop it was bound in:
// the page and the hook calls are those of a parser that binds nothing.
TEST(Loop, BoundLoopsAndConditionsAskAsByNameAndRebindInEachRun) {
    struct ChangingParser : TableParser {
        int rounds = 0;
        int NextLoopItem(const String& name) override {
            const int answer = TableParser::NextLoopItem(name);
            if (answer == 1 && name.str() == "l") {
                ++rounds;
                loopItems["m"] = rounds % 3;
                conditions["odd"] = rounds % 2;
            }
            return answer;
        }
    };
    struct BindingParser : ChangingParser {
        std::map<std::string, uint32_t> current;  // what each name was bound to last
        uint32_t made = 0;
        int loopsByHandle = 0;
        int conditionsByHandle = 0;
        uint32_t Bind(const std::string& name) { return current[name] = ++made; }
        LoopHandle BindLoop(const String& name) override { return static_cast<LoopHandle>(Bind(name.str())); }
        ConditionHandle BindCondition(const String& key) override {
            return static_cast<ConditionHandle>(Bind(key.str()));
        }
        int NextBoundLoopItem(LoopHandle handle, const String& name) override {
            EXPECT_EQ(static_cast<uint32_t>(handle), current[name.str()]) << name.str();
            ++loopsByHandle;
            return NextLoopItem(name);
        }
        int EvaluateBoundCondition(ConditionHandle handle, const String& key) override {
            EXPECT_EQ(static_cast<uint32_t>(handle), current[key.str()]) << key.str();
            ++conditionsByHandle;
            return EvaluateCondition(key);
        }
        // Between the two runs every handle made so far stops being valid.
        int WriteOutput(const String& item) override {
            current.clear();
            return TableParser::WriteOutput(item);
        }
    };
    const std::string body =
        "<!$GEO_LOOP l>\n<!$GEO_IF odd>\nodd $GEO_ITEM_L\n<!$GEO_IF END>\n"
        "<!$GEO_LOOP m>\nm $GEO_ITEM_L.$GEO_ITEM_M\n<!$GEO_LOOP END m>\n<!$GEO_LOOP END l>\n";
    const std::string page = body + "<!$GEO_OUTPUT rebind>\n" + body;
    const auto setUp = [](TableParser& parser) {
        parser.loopItems["l"] = 3;
        parser.restartingLoops = {"l", "m"};
    };
    ChangingParser byName;
    setUp(byName);
    BindingParser bound;
    setUp(bound);
    const std::string expected = Expand(byName, page);
    EXPECT_NE(expected.find("odd 1\nm 1.1\n<!$GEO_LOOP END m>\nm 2.1\nm 2.2\n<!$GEO_LOOP END m>\nodd 3\n<!$GEO_LOOP END m>\n"), std::string::npos) << expected;
    EXPECT_EQ(Expand(bound, page), expected);
    EXPECT_EQ(bound.calls, byName.calls);
    // Every loop question and every condition of the replayed bodies went by a handle.
    EXPECT_EQ(bound.loopsByHandle, std::count_if(byName.calls.begin(), byName.calls.end(),
                                                 [](const std::string& call) { return call.starts_with("loop "); }));
    EXPECT_EQ(bound.conditionsByHandle, 6);
}

// A nested loop's end line goes out as the loop leaves it, expanded only
// when it is written: its references are asked then, those answered
// replaced (escaped), the declined ones left as written.
TEST(Loop, EndLineOfANestedLoopIsExpandedWhenWritten) {
    TableParser parser;
    parser.loopItems = {{"l", 2}, {"m", 1}};
    parser.restartingLoops.insert("m");
    parser.outsideVariables["$GEO_V"] = "<v>";
    const std::string page = Expand(parser,
                                    "<!$GEO_LOOP l>\n<!$GEO_LOOP m>\nm\n<!$GEO_LOOP END m> $GEO_NOPE $GEO_ITEM_L $GEO_V\n"
                                    "<!$GEO_LOOP END l>\n");
    EXPECT_TRUE(page.starts_with("m\n<!$GEO_LOOP END m> $GEO_NOPE 1 &lt;v&gt;\n"
                                 "m\n<!$GEO_LOOP END m> $GEO_NOPE 2 &lt;v&gt;\n<!$GEO_LOOP END l>\n"))
        << page;
}

TEST(Loop, PlainAndExpandedLinesOfOneLengthKeepTheirOwnAnswer) {
    TableParser parser;
    parser.loopItems["items"] = 2;
    parser.variables["$GEO_AAAAA"] = "expanded!!";
    parser.outputs["w"] = "$GEO_AAAAA";
    parser.outputs["p"] = "plain-line";
    EXPECT_EQ(Expand(parser, "plain-line\n$GEO_AAAAA\n<!$GEO_LOOP items>\nplain-line\n$GEO_AAAAA\n"
                             "<!$GEO_OUTPUT p>\n<!$GEO_OUTPUT w>\nplain-line\n<!$GEO_LOOP END items>\n$GEO_AAAAA\n"
                             "plain-line\n$GEO_AAAAA"),
              "plain-line\nexpanded!!\n"
              "plain-line\nexpanded!!\nplain-line\n<!$GEO_OUTPUT p>\nexpanded!!\n<!$GEO_OUTPUT w>\nplain-line\n"
              "plain-line\nexpanded!!\nplain-line\n<!$GEO_OUTPUT p>\nexpanded!!\n<!$GEO_OUTPUT w>\nplain-line\n"
              "<!$GEO_LOOP END items>\nexpanded!!\nplain-line\nexpanded!!\n");
}

TEST(Loop, BlockWithoutEndLineReplaysToTheEndOfTheFile) {
    TableParser parser;
    parser.loopItems["items"] = 2;
    EXPECT_EQ(Expand(parser, "<!$GEO_LOOP items>\nrow $GEO_ITEM_ITEMS\n<!$GEO_IF NOT x>\nin if"),
              "row 1\nin if\n\nrow 2\nin if\n\n\n");
}

// The tags a line was read with serve only while the substitution leaves
// it as it is: a reference that expands into a tag makes the line that tag,
// in the file and in a replayed loop body alike, also where the value is as
// long as the reference (the line keeps its place and its length).
TEST(ProcessLine, TagsFollowWhatTheSubstitutionMadeOfTheLine) {
    TableParser parser;
    parser.loopItems["items"] = 2;
    parser.variables["$GEO_SHOW_IT"] = "$GEO_IF show";
    parser.variables["$GEO_HIDE_IT"] = "$GEO_IF hide";
    parser.variables["$GEO_LONGER"] = "<!$GEO_IF hide>";
    parser.conditions["show"] = 1;
    const std::string block = "$GEO_HIDE_IT\nnot written\n<!$GEO_IF END>\n$GEO_LONGER\nnot written\n<!$GEO_IF END>\n"
                              "$GEO_SHOW_IT\nwritten\n<!$GEO_IF END>\n";
    EXPECT_EQ(Expand(parser, block + "<!$GEO_LOOP items>\n" + block + "row $GEO_ITEM_ITEMS\n<!$GEO_LOOP END items>"),
              "written\nwritten\nrow 1\nwritten\nrow 2\n<!$GEO_LOOP END items>\n");
}

// Plain lines of a replayed body are written from the recording, not
// through the line buffer. A body without an end line whose last line is
// plain, and whose opening line holds END and its own name, still ends with
// the empty line of a block that never met its end.
TEST(Loop, BodyEndingInAPlainLineEndsLikeAnyBodyWithoutEndLine) {
    TableParser parser;
    parser.loopItems["END_ROWS"] = 2;
    EXPECT_EQ(Expand(parser, "<!$GEO_LOOP END_ROWS>\nrow $GEO_ITEM_END_ROWS\nplain"),
              "row 1\nplain\nrow 2\nplain\n\n");
    TableParser empty;
    EXPECT_EQ(Expand(empty, "<!$GEO_LOOP END_ROWS>\nrow\nplain"), "\n");
}

}  // namespace
}  // namespace hodomex
