#include "base/configured_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/log_capture.h"

namespace hodomex {
namespace {

namespace fs = std::filesystem;

// A scratch folder for INI files, made the working directory for the test.
class IniTest : public ::testing::Test {
protected:
    // The old working directory is remembered before the change so that TearDown can return to it.
    // Being inside the folder matters for the Start tests, because they use relative names such as
    // "main.ini".
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "hodomex-ini-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of the string, and
        // the folder's name can be taken from `pattern` only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
    }
    // Start may have pointed a log at a file inside the folder, so the logs are reset before the
    // folder is deleted. The working directory is also moved out of the folder first.
    void TearDown() override {
        ResetLogs();
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    std::string Write(const std::string& name, const std::string& text) {
        // Binary mode keeps CR, LF and CR LF exactly as the test spells them. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before a
        // caller reads it.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }

    fs::path previous_;
    fs::path dir_;
};

// One expected GetString result. When `found` is false, `value` is not compared.
struct Lookup {
    const char* section;  // null: the unnamed section
    const char* key;
    bool found;
    const char* value;
};

void ExpectLookups(const ConfiguredProgram& config, const std::vector<Lookup>& lookups, const std::string& context) {
    for (const Lookup& lookup : lookups) {
        // The marker text tells a miss from a stored empty value: a miss must leave "untouched" in
        // place, while a key with an empty value must replace it with "".
        String value = "untouched";
        EXPECT_EQ(config.GetString(lookup.key, value, lookup.section), lookup.found)
            << context << ": [" << (lookup.section ? lookup.section : "null") << "] " << lookup.key;
        EXPECT_EQ(value.str(), lookup.found ? lookup.value : "untouched") << context << ": " << lookup.key;
    }
}

TEST_F(IniTest, LineRules) {
    struct Case {
        const char* file;
        std::vector<Lookup> lookups;
    };
    // Blanks are trimmed before the check for text after '=', so "key =   \t" counts as having no
    // value and is not stored, whereas "key = ; only a comment" has text there and stores an empty
    // value. The cases with "K", "[general]" and "[a]" show that sections and keys match without
    // regard to letter case, and that reopening a section adds to it.
    const Case cases[] = {
        {"[S]\nkey=\nword\n", {{"S", "key", false, ""}, {"S", "word", false, ""}}},
        {"[S]\nkey =   \t\n", {{"S", "key", false, ""}}},
        {"[S]\nkey = ; only a comment\nq = \"\"\n", {{"S", "key", true, ""}, {"S", "q", true, ""}}},
        {"[S]\nk = \"  a ; b  \" trailing text\n", {{"S", "k", true, "a ; b"}}},
        {"[S]\nk = \"never closed ; x\n", {{"S", "k", true, "never closed ; x"}}},
        {"[S]\nk = a=b=c\n", {{"S", "k", true, "a=b=c"}}},
        {"[S]\nk = value   ; comment\n", {{"S", "k", true, "value"}}},
        {"[S]\n\t  k\t=\tv\t \n", {{"S", "k", true, "v"}}},
        {"[S]\nk = a \"b\" c\n", {{"S", "k", true, "a \"b\" c"}}},
        {"[S]\nk = x\\ny\n", {{"S", "k", true, "x\\ny"}}},  // nothing is unescaped
        {"[ S ]\nk = 1\n", {{" S ", "k", true, "1"}, {"S", "k", false, ""}}},
        {"[S] trailing\nk = 1\n", {{"S", "k", true, "1"}}},
        {"[S\nk = 1\n", {{"S", "k", true, "1"}}},  // no ']': the rest of the line
        {"[S]\n[]\nk = 1\n", {{"S", "k", true, "1"}}},  // empty header keeps the section
        {"top = 1\n[S]\nk = 2\n", {{nullptr, "top", true, "1"}, {"", "top", true, "1"}, {"S", "top", false, ""}}},
        {"[S]\nk = first\nK = second\n", {{"S", "k", true, "first"}}},
        {"[general]\nServerPort = 7\n", {{"GENERAL", "serverport", true, "7"}}},
        {"[S]\r\nk = v\r\n", {{"S", "k", true, "v"}}},  // CR LF line ends
        {"[S]\nk = a\rb\n", {{"S", "k", true, "a\rb"}}},  // a lone CR is text
        {"[S]\nk = last line", {{"S", "k", true, "last line"}}},
        {"[S]\n; k = 1\n;\n\n1k = digit\n", {{"S", "k", false, ""}, {"S", "1k", true, "digit"}}},
        {"[A]\nk = a\n[B]\nk = b\n[a]\nk = c\nj = d\n",
         {{"A", "k", true, "a"}, {"B", "k", true, "b"}, {"A", "j", true, "d"}}},
    };
    for (const Case& c : cases) {
        // A fresh object per case is required: the first value stored for a key wins, so "k" from
        // an earlier case would hide the later ones.
        ConfiguredProgram config;
        EXPECT_EQ(config.ReadIniFile(String(Write("case.ini", c.file))), 0);
        ExpectLookups(config, c.lookups, c.file);
    }
}

// Each of the four lines is refused because its first character after trimming is no letter or
// digit; "=x" fails there before any '=' is searched for. The report shows the trimmed line, hence
// '-dash' without its blanks, and reading goes on to the next section.
TEST_F(IniTest, InvalidLinesAreReportedOnce) {
    LogCapture log;
    ConfiguredProgram config;
    config.ReadIniFile(String(Write("bad.ini", "# hash\n  -dash  \n_under = 1\n=x\n[S]\nk = 1\n")));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"invalid ini line: '# hash'", "invalid ini line: '-dash'",
                                                        "invalid ini line: '_under = 1'",
                                                        "invalid ini line: '=x'"}));
    ExpectLookups(config, {{"S", "k", true, "1"}}, "after invalid lines");
}

TEST_F(IniTest, LongLinesAreTakenInPiecesOf1023) {
    // 1500 characters: "k=" and 1021 'a' form the first line; the next 477
    // characters ("b=" and 475 'b') form a second one.
    const std::string first = "k=" + std::string(1021, 'a');
    const std::string second = "b=" + std::string(475, 'b');
    ASSERT_EQ(first.size() + second.size(), 1500u);
    ConfiguredProgram config;
    config.ReadIniFile(String(Write("long.ini", first + second + "\nz = 1\n")));
    // The c_str() pointers belong to temporary strings that live until the end of this full
    // statement, which covers the whole call. Storing the lookups in a variable first would leave
    // the pointers dangling.
    ExpectLookups(config, {{"", "k", true, std::string(1021, 'a').c_str()},
                           {"", "b", true, std::string(475, 'b').c_str()},
                           {"", "z", true, "1"}},
                  "long line");

    // Exactly 1023 characters: the line feed after them is an empty line.
    ConfiguredProgram exact;
    // The line feed sits at index 1023, just outside the first piece, so the next read starts on
    // it and yields an empty line that is skipped.
    exact.ReadIniFile(String(Write("exact.ini", "k=" + std::string(1021, 'c') + "\nz = 2\n")));
    ExpectLookups(exact, {{"", "k", true, std::string(1021, 'c').c_str()}, {"", "z", true, "2"}}, "1023");
}

TEST_F(IniTest, MissingFileReadsNothing) {
    ConfiguredProgram config;
    EXPECT_EQ(config.ReadIniFile("no-such.ini"), 1);
    ExpectLookups(config, {{"", "k", false, ""}}, "missing");
}

// The numeric getters look up the text first and convert it afterwards, so the result tells
// whether the key exists, not whether its text is a number.
TEST_F(IniTest, TypedGetters) {
    ConfiguredProgram config;
    config.ReadIniFile(String(Write("typed.ini",
                                    "[C]\nUseBroker = yes\nOne = 1\nTwo = 2\nTrue = true\nZero = 0\n"
                                    "Empty = ;\nNumber = 12abc\nBig = 70000\nNegative = -5\n")));
    int32_t value = -1;
    EXPECT_TRUE(config.GetInt("Number", value, "C"));
    EXPECT_EQ(value, 12);
    // An empty value is still a found key: it converts to 0 and overwrites the 12 left from
    // before.
    EXPECT_TRUE(config.GetInt("Empty", value, "C"));
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_FALSE(config.GetInt("Absent", value, "C"));
    EXPECT_EQ(value, -1);
    int16_t shortValue = 0;
    EXPECT_TRUE(config.GetShort("Big", shortValue, "C"));
    // The narrowing keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(shortValue, static_cast<int16_t>(70000 & 0xffff));
    EXPECT_TRUE(config.GetShort("Negative", shortValue, "C"));
    EXPECT_EQ(shortValue, -5);

    // GetBool converts through GetInt, so words such as "yes" and "true" become 0 and count as
    // false. Absent keys give false as well, so a caller cannot tell them from a stored 0.
    EXPECT_FALSE(config.GetBool("UseBroker", "C"));
    EXPECT_TRUE(config.GetBool("One", "C"));
    EXPECT_TRUE(config.GetBool("Two", "C"));
    EXPECT_FALSE(config.GetBool("True", "C"));
    EXPECT_FALSE(config.GetBool("Zero", "C"));
    EXPECT_FALSE(config.GetBool("Empty", "C"));
    EXPECT_FALSE(config.GetBool("Absent", "C"));
    EXPECT_FALSE(config.GetBool("One", "NoSuchSection"));
}

TEST_F(IniTest, SettersOnlyFillMissingKeys) {
    ConfiguredProgram config;
    config.ReadIniFile(String(Write("set.ini", "[C]\nServerPort = 1\n")));
    config.SetShort("ServerPort", 2, "C");
    config.SetInt("ClientTimeout", -30, "c");
    config.SetString("ServerIPName", "host", "C");
    config.SetString("ServerIPName", "other", "C");
    config.SetString("Free", "x", nullptr);
    ExpectLookups(config, {{"C", "ServerPort", true, "1"},
                           {"C", "ClientTimeout", true, "-30"},
                           {"C", "ServerIPName", true, "host"},
                           {"", "Free", true, "x"}},
                  "setters");

    // Several at once, as one call each in turn would set them; the texts
    // are the store's own.
    std::string first = "first", second = "second", value = "v";
    config.SetStrings(std::string("c").c_str(), {{"ServerPort", "9"}, {"Twice", first}, {"Empty", ""},
                                                 {"twice", second}, {"Last", value}});
    config.SetStrings("New", {{"ServerPort", "7"}});
    first = second = value = "gone";
    ExpectLookups(config, {{"C", "ServerPort", true, "1"},
                           {"C", "Twice", true, "first"},
                           {"C", "Empty", true, ""},
                           {"C", "Last", true, "v"},
                           {"NEW", "ServerPort", true, "7"}},
                  "several setters");
}

TEST_F(IniTest, NumbersReadAsAtoiReadsThem) {
    const std::string texts[] = {"0", "42", "-42", "+7", "  \t 12", "\n-3", "12abc", "abc", "", "-", "+", " ",
                                 "2147483647", "2147483648", "-2147483649", "4294967301", "99999999999",
                                 "9223372036854775807", "9223372036854775808", "-9223372036854775808",
                                 "-9223372036854775809", "18446744073709551617", "123456789012345678901234567890",
                                 "-123456789012345678901234567890", "00000000000000000000000000000123", "--5", "+-5",
                                 "1 2", std::string("7\0" "9", 3)};
    ConfiguredProgram config;
    int n = 0;
    for (const std::string& text : texts) {
        const std::string key = "Key" + std::to_string(n++);
        config.SetStrings("N", {{key.c_str(), text}});
        int32_t value = -1;
        int16_t small = -1;
        ASSERT_TRUE(config.GetInt(key.c_str(), value, "N")) << text;
        ASSERT_TRUE(config.GetShort(key.c_str(), small, "N")) << text;
        EXPECT_EQ(value, atoi(text.c_str())) << '"' << text << '"';
        EXPECT_EQ(small, static_cast<int16_t>(atoi(text.c_str()))) << '"' << text << '"';
        EXPECT_EQ(config.GetBool(key.c_str(), "N"), atoi(text.c_str()) != 0) << '"' << text << '"';
    }
}

TEST_F(IniTest, SettersKeepTheirOwnCopies) {
    // The caller's texts are gone before the look-ups.
    ConfiguredProgram config;
    for (int i = 0; i < 20; ++i) {
        config.SetString(("Key" + std::to_string(i)).c_str(), ("value " + std::to_string(i)).c_str(),
                         ("SECTION" + std::to_string(i % 3)).c_str());
    }
    config.SetInt("Port", 8080, std::string("NET").c_str());
    for (int i = 0; i < 20; ++i) {
        ExpectLookups(config, {{("section" + std::to_string(i % 3)).c_str(), ("KEY" + std::to_string(i)).c_str(),
                                true, ("value " + std::to_string(i)).c_str()}},
                      "set " + std::to_string(i));
    }
    int32_t port = 0;
    EXPECT_TRUE(config.GetInt("port", port, "net"));
    EXPECT_EQ(port, 8080);
}

// The main file is read first, and its values therefore take precedence over the secondary file,
// which can only add keys and sections.
TEST_F(IniTest, StartReadsNamedFileThenSecondary) {
    Write("second.ini", "[GENERAL]\nShared = from secondary\nOnlySecond = 2\n[X]\nk = s\n");
    Write("main.ini", "[GENERAL]\nSecondaryIniFile = second.ini\nShared = from main\n");
    ConfiguredProgram config;
    config.SetConfigFileName("main.ini");
    EXPECT_EQ(config.Start("Hodomex 4.5"), 0);
    EXPECT_EQ(config.GetProgramName().str(), "Hodomex 4.5");
    ExpectLookups(config, {{"GENERAL", "Shared", true, "from main"},
                           {"GENERAL", "OnlySecond", true, "2"},
                           {"X", "k", true, "s"}},
                  "secondary");
}

// LoadConfig ignores the result of reading the secondary file, so Start carries on with what the
// main file gave.
TEST_F(IniTest, MissingSecondaryLeavesThePrimaryStore) {
    Write("main.ini", "[GENERAL]\nSecondaryIniFile = gone.ini\nk = 1\n");
    ConfiguredProgram config;
    config.SetConfigFileName("main.ini");
    config.Start("p");
    ExpectLookups(config, {{"GENERAL", "k", true, "1"}, {"GENERAL", "SecondaryIniFile", true, "gone.ini"}},
                  "missing secondary");
}

// Start tries the program name plus ".ini" and records it as the configuration file name only if
// it can be opened.
TEST_F(IniTest, WithoutAFileNameTheProgramNameFileIsRead) {
    Write("CKXSearch.ini", "[S]\nk = found\n");
    ConfiguredProgram search;
    search.Start("CKXSearch");
    EXPECT_EQ(search.GetConfigFileName().str(), "CKXSearch.ini");
    ExpectLookups(search, {{"S", "k", true, "found"}}, "program name file");

    ConfiguredProgram none;
    none.Start("CKXDbSearch");  // no such file: silently nothing
    EXPECT_TRUE(none.GetConfigFileName().IsEmpty());
    ExpectLookups(none, {{"S", "k", false, ""}}, "no file");
}

TEST_F(IniTest, StartSetsLogDestinationsAndPrefixSource) {
    const std::string errors = (dir_ / "errors.log").string();
    Write("main.ini", "[GENERAL]\nErrorFile = " + errors + "\nDebugFile = stdout\n");
    {
        // Both objects live in this block so that their destructors run before the last check.
        // `quiet` is destroyed first and clears the prefix source, as it holds that role; `config`
        // then finds it is not the source and leaves it alone.
        ConfiguredProgram config;
        config.SetConfigFileName("main.ini");
        config.Start("Hodomex 4.5");
        EXPECT_EQ(GetLogFile(LogKind::Error).str(), errors);
        EXPECT_EQ(GetLogFile(LogKind::Debug).str(), "stdout");
        EXPECT_EQ(GetLogPrefixSource(), &config);
        EXPECT_EQ(config.GetErrorLogName().str(), errors);

        // A later configuration without log settings keeps the destinations.
        ConfiguredProgram quiet;
        quiet.Start("CKXSearch");
        EXPECT_EQ(GetLogPrefixSource(), &quiet);
        EXPECT_EQ(GetLogFile(LogKind::Error).str(), errors);
    }
    EXPECT_EQ(GetLogPrefixSource(), nullptr);  // destroying the source clears it
}

}  // namespace
}  // namespace hodomex
