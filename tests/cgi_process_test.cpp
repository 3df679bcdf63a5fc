// Runs the CGI program as the web server does: a fresh process with the CGI
// variables in its environment, the POST body on standard input and a
// working directory that holds its kxhodomex.ini and templates. Each test
// checks the whole response, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Response {
    std::string output;
    std::string errors;
    int exitCode = -1;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// Starts the program in `directory` with exactly `environment`, writes
// `input` to its standard input and collects both outputs. Standard error
// goes to a file so that neither pipe can fill up while the other is read.
Response RunProgram(const fs::path& directory, const std::map<std::string, std::string>& environment,
                    const std::string& input) {
    const fs::path errorsFile = directory / "stderr.txt";
    const fs::path inputFile = directory / "stdin.txt";
    std::ofstream(inputFile, std::ios::binary) << input;
    int out[2];
    if (pipe(out) != 0) return {};

    std::vector<std::string> pairs;
    for (const auto& [name, value] : environment) pairs.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& pair : pairs) envp.push_back(pair.data());
    envp.push_back(nullptr);
    char program[] = HODOMEX_PROGRAM;
    char* argv[] = {program, nullptr};

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(inputFile.c_str(), O_RDONLY);
        const int err = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || chdir(directory.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err, 2);
        close(out[0]);
        close(out[1]);
        execve(program, argv, envp.data());
        _exit(127);
    }
    close(out[1]);
    Response response;
    response.output = ReadAll(out[0]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    response.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorsFile, std::ios::binary);
    response.errors.assign(std::istreambuf_iterator<char>(errors), {});
    return response;
}

class CgiProcess : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hodomex-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Write("kxhodomex.ini",
              "; test site\n[GENERAL]\nErrorFile = " + (dir_ / "error.log").string() +
                  "\n[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n");
        Write("pages/hodomex.html", "<html>\n<p>Plan a trip</p>\n</html>\n");
        Write("pages/results.htm", "<p>results</p>");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    Response Get(const std::string& query) {
        return RunProgram(dir_, {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}}, "");
    }

    fs::path dir_;
};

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

}  // namespace
