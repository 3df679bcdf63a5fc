/*
 * Checks where log lines go and what their prefix looks like, for the standard streams, a scratch
 * file and a path that cannot be opened. The log state is shared by the whole process, so the
 * fixture resets it around each test. Expected lines are regular expressions because the time in
 * the prefix varies. One test sets up a ConfiguredProgram to compare its prefix with the fallback
 * that returns once it is gone.
 */
#include "base/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/configured_program.h"

namespace hodomex {
namespace {

namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogs();
        // The process id keeps test processes that run at the same time from sharing a file.
        file_ = fs::temp_directory_path() / ("hodomex-log-test-" + std::to_string(getpid()) + ".log");
        fs::remove(file_);
    }
    void TearDown() override {
        // The log is reset before the file is removed, so a later message cannot create the file
        // again.
        ResetLogs();
        fs::remove(file_);
    }

    std::vector<std::string> FileLines() const {
        std::vector<std::string> lines;
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path file_;
};

// Uses local time, as the fallback prefix does, so that dates from the test and from the log can
// be compared.
std::string LocalTimeText(const char* format) {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char text[64];
    strftime(text, sizeof text, format, &local);
    return text;
}

TEST_F(LogTest, ErrorsGoToStandardErrorByDefault) {
    EXPECT_EQ(GetLogFile(LogKind::Error).str(), "stderr");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    LogError("bad %s %d", "thing", 3);
    // The debug destination starts empty, so this message must reach neither of the captured
    // streams.
    LogPrintf(DebugLog(), "dropped: the debug log has no destination");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    // No configuration yet: the fallback prefix ends with the names and "> ".
    EXPECT_TRUE(std::regex_match(err, std::regex(R"(\d\d:\d\d:\d\d \d\d/\d\d/\d{4} :> bad thing 3\n)"))) << err;
}

TEST_F(LogTest, StandardOutputStaysOpen) {
    SetLogFile(LogKind::Error, "stdout");
    testing::internal::CaptureStdout();
    LogError("first");
    // Written straight to the stream between two messages: had the logger closed standard output
    // after the first, this text would be missing. The pattern below also fixes the order of the
    // three lines.
    fputs("page text\n", stdout);
    LogError("second");
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(.*> first\npage text\n.*> second\n)"))) << out;
}

TEST_F(LogTest, FileDestinationAppendsEachMessageWithItsOwnPrefix) {
    // The temporary stream closes at the end of this statement, so the line is in the file before
    // the log opens it. Its survival shows that the log appends and does not truncate.
    std::ofstream(file_) << "earlier line\n";
    SetLogFile(LogKind::Debug, String(file_.string()));
    DebugLog debug;
    LogPrintf(debug, "one");
    LogPrintf(debug, "two %d", 2);
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d\d:\d\d:\d\d \d\d/\d\d/\d{4} :> one)"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(.*:> two 2)"))) << lines[2];
}

TEST_F(LogTest, UnwritableFileLosesTheMessageQuietly) {
    SetLogFile(LogKind::Error, "/nonexistent-folder/x.log");
    // Captured to show that a failed open does not send the message to standard error instead.
    testing::internal::CaptureStderr();
    LogError("lost");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogTest, ConfigurationPrefix) {
    SetLogFile(LogKind::Error, String(file_.string()));
    // Taken before the prefix is made; the check below accepts this date or the one current at
    // that point, so the test holds even across midnight.
    const std::string dateBefore = LocalTimeText("%m/%d/%Y");
    {
        ConfiguredProgram config;
        config.Start("Hodomex 4.5");
        String prefix;
        config.FormatLogPrefix(prefix);
        // Time, date with the month first, empty instance name, program
        // name and the process id right-aligned in five places.
        char pid[16];
        // Five is a minimum width: process id 123 gets two leading spaces, while one of six digits
        // takes six places. The pattern therefore asks for five or more characters.
        snprintf(pid, sizeof pid, "%5d", static_cast<int>(getpid()));
        const std::regex shape(R"((\d\d):(\d\d):(\d\d) (\d\d/\d\d/\d{4}) :Hodomex 4\.5 (.{5,}) )");
        std::smatch match;
        const std::string text = prefix.str();
        ASSERT_TRUE(std::regex_match(text, match, shape)) << text;
        EXPECT_EQ(match[5].str(), pid);
        EXPECT_TRUE(match[4].str() == dateBefore || match[4].str() == LocalTimeText("%m/%d/%Y"));
        EXPECT_LT(std::stoi(match[1].str()), 24);
        EXPECT_LT(std::stoi(match[2].str()), 60);
        LogError("with prefix");
        const auto lines = FileLines();
        ASSERT_EQ(lines.size(), 1u);
        // The first eight characters are the hh:mm:ss part; everything after them must match
        // exactly.
        EXPECT_EQ(lines[0].substr(8), text.substr(8) + "with prefix");  // the seconds may have moved on
    }
    // The source is gone: back to the fallback prefix, which now names the
    // program of the configuration that set up the log.
    LogError("after");
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(.* :Hodomex 4\.5> after)"))) << lines[1];
}

TEST_F(LogTest, FallbackPrefixCutsNamesTo15Characters) {
    SetLogFile(LogKind::Error, String(file_.string()));
    SetErrorLogProgramName("A-very-long-program-name");
    LogError("m");
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    // The empty second name still contributes its colon to the 15 characters, which leaves 14 for
    // the program name.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(.* :A-very-long-pr> m)"))) << lines[0];
}

TEST_F(LogTest, SetFileReplacesTheDestinationAndResetRestoresStartState) {
    SetFile(ErrorLog(), "stdout");
    EXPECT_EQ(GetLogFile(LogKind::Error).str(), "stdout");
    // Setting a name opens nothing, and no debug message follows, so this test leaves no debug.log
    // behind.
    SetFile(DebugLog(), "debug.log");
    EXPECT_EQ(GetLogFile(LogKind::Debug).str(), "debug.log");
    ResetLogs();
    EXPECT_EQ(GetLogFile(LogKind::Error).str(), "stderr");
    EXPECT_TRUE(GetLogFile(LogKind::Debug).IsEmpty());
    EXPECT_EQ(GetLogPrefixSource(), nullptr);
}

}  // namespace
}  // namespace hodomex
