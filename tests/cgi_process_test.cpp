// The CGI program as a process on a small site. Each test checks the whole
// response, byte for byte.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <regex>
#include <thread>
#include <string>

#include "cgi_run_for_tests.h"

namespace {

using namespace hodomex_e2e;

// The header ("Content-type: text/html", its two line ends and the extra
// empty line of the raw writer), then the page.
const std::string kHeader = "Content-type: text/html\n\n\n";

TEST_F(CgiProcess, RequestWithoutFieldsWritesTheHomePage) {
    const Response response = RunProgram(dir_, {}, "");
    // Each template line, the empty line read at the template's end, then
    // the driver's empty message buffer.
    EXPECT_EQ(response.output, kHeader + "<html>\n<p>Plan a trip</p>\n</html>\n\n\n\n");
    EXPECT_EQ(response.exitCode, 0);
    EXPECT_EQ(response.errors, "");
}

TEST_F(CgiProcess, NamedPageWithoutTrailingNewline) {
    const Response response = Get("link=results&linktype=show");
    EXPECT_EQ(response.output, kHeader + "<p>results</p>\n\n");
    EXPECT_EQ(response.exitCode, 0);
}

TEST_F(CgiProcess, PostBody) {
    const std::string body = "link=results&CITY_ORIGIN=Boston";
    const Response response = RunProgram(
        dir_, {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", std::to_string(body.size())}}, body + "\nignored");
    EXPECT_EQ(response.output, kHeader + "<p>results</p>\n\n");

    // A body cut short by CONTENT_LENGTH names another page.
    const Response cut = RunProgram(dir_, {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "9"}}, body);
    EXPECT_EQ(cut.output, "Content-type: text/html\n\n<B>Unable to open template for: resu</B>\n\n");
}

TEST_F(CgiProcess, MissingTemplateNamesItEscaped) {
    const Response response = Get("link=%3Cb%3Eno%26page");
    EXPECT_EQ(response.output, "Content-type: text/html\n\n<B>Unable to open template for: &lt;b&gt;no&amp;page</B>\n\n");
    EXPECT_EQ(response.exitCode, 0);
}

TEST_F(CgiProcess, HostileLinkOpensNoFile) {
    Write("secret.html", "TOP SECRET CONTENT\n");
    for (const char* link : {"../../etc/passwd", "..%2Fsecret", "%2Fetc%2Fpasswd", "pages%2Fhodomex", "pages/hodomex"}) {
        const Response response = Get(std::string("link=") + link);
        EXPECT_EQ(response.output.find("TOP SECRET"), std::string::npos) << link;
        EXPECT_EQ(response.output.find("root:"), std::string::npos) << link;
        EXPECT_EQ(response.output.find("Plan a trip"), std::string::npos) << link;
        EXPECT_EQ(response.output.rfind("Content-type: text/html\n\n<B>Unable to open template for: ", 0), 0u)
            << response.output;
    }
    EXPECT_EQ(Get("link=..%2F..%2Fetc%2Fpasswd").output,
              "Content-type: text/html\n\n<B>Unable to open template for: ../../etc/passwd</B>\n\n");
}

TEST_F(CgiProcess, MimeTypeNullWritesNoHeader) {
    Write("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\nMimeType = null\n");
    EXPECT_EQ(Get("link=results").output, "<p>results</p>\n\n");
    EXPECT_EQ(Get("link=none").output, "<B>Unable to open template for: none</B>\n\n");
}

TEST_F(CgiProcess, WithoutConfigurationTheProgramStillAnswers) {
    fs::remove(dir_ / "kxhodomex.ini");
    Write("hodomex.html", "<p>bare</p>\n");
    const Response response = Get("");
    // No settings: templates are looked up in the working directory, and
    // the default trace level writes the build stamp and the opening note.
    EXPECT_EQ(response.output.rfind(kHeader + "<!-- Hodomex 4.6 ", 0), 0u) << response.output;
    EXPECT_NE(response.output.find(" -->\n\n<! Opening hodomex.html >\n\n<p>bare</p>\n\n\n\n"), std::string::npos)
        << response.output;
    EXPECT_EQ(response.exitCode, 0);
}

TEST_F(CgiProcess, InvalidIniLinesAreLoggedAndTheRequestGoesOn) {
    Write("kxhodomex.ini", "[GENERAL]\nErrorFile = stdout\nSecondaryIniFile = second.ini\n"
                           "[PARSER]\n# bad\nHTMLPath = pages\nVerboseLevel = 0\n");
    Write("second.ini", "[PARSER]\n-bad line\n");
    const Response response = Get("link=results");
    EXPECT_EQ(response.output, kHeader + "<p>results</p>\n\n");
    // The log destination is taken from the configuration once it has been
    // read, so messages about reading it still go to standard error, with
    // the plain prefix.
    const std::regex expected(R"(\d\d:\d\d:\d\d \d\d/\d\d/\d{4} :> invalid ini line: '# bad'\n)"
                              R"(\d\d:\d\d:\d\d \d\d/\d\d/\d{4} :> invalid ini line: '-bad line'\n)");
    EXPECT_TRUE(std::regex_match(response.errors, expected)) << response.errors;
}

// A web server stops a CGI it gives up on with SIGTERM: the program, waiting
// for a body that does not come, must end by it, which a FastCGI library's
// handlers would prevent.
TEST_F(CgiProcess, ACgiWaitingForItsBodyEndsBySigterm) {
    if (RunsAsResponder()) GTEST_SKIP() << "a CGI's own behaviour";
    int body[2];
    ASSERT_EQ(pipe(body), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(body[0], 0);
        close(body[1]);
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, 1);
        if (chdir(dir_.c_str()) != 0) _exit(126);
        char program[] = HODOMEX_PROGRAM;
        char* argv[] = {program, nullptr};
        char method[] = "REQUEST_METHOD=POST", length[] = "CONTENT_LENGTH=100";
        char* envp[] = {method, length, nullptr};
        alarm(20);
        execve(program, argv, envp);
        _exit(127);
    }
    close(body[0]);
    // The program reads the settings and the fields' first bytes, then waits.
    ASSERT_EQ(write(body[1], "link=res", 8), 8);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(body[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
