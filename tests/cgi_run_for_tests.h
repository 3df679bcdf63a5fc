// Runs the program as the web server does, in a working directory that
// holds its kxhodomex.ini and templates. As a CGI: a fresh process with the
// CGI variables in its environment and the POST body on standard input. As
// a FastCGI responder (HODOMEX_TEST_MODE=fastcgi, the suite's second run):
// one long-lived process per working directory that answers all of a
// test's requests, with the same variables as the request's parameters;
// its pages, logs and statuses must be the CGI's.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fastcgi/client.h"
#include "fastcgi/responder_process.h"

namespace hodomex_e2e {

namespace fs = std::filesystem;

struct Response {
    std::string output;
    std::string errors;
    int exitCode = -1;
};

inline std::string ReadAll(int fd) {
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

inline bool RunsAsResponder() {
    const char* mode = getenv("HODOMEX_TEST_MODE");
    return mode != nullptr && std::string(mode) == "fastcgi";
}

// The responders started so far, by working directory.
inline std::map<std::string, std::unique_ptr<hodomex::ResponderProcess>>& Responders() {
    static std::map<std::string, std::unique_ptr<hodomex::ResponderProcess>> responders;
    return responders;
}

// The request through the directory's responder, started on first use and
// started again, as a web server would, once it has exited (after running
// out of memory). The exit code is the request's application status.
inline Response AskResponder(const fs::path& directory, const std::map<std::string, std::string>& environment,
                             const std::string& input) {
    std::unique_ptr<hodomex::ResponderProcess>& responder = Responders()[directory.string()];
    if (responder == nullptr || !responder->Running()) {
        std::string reason;
        responder = hodomex::ResponderProcess::Start(HODOMEX_PROGRAM, directory.string(),
                                                     (directory / "responder.sock").string(), {},
                                                     (directory / "responder-stderr.txt").string(), reason);
        if (responder == nullptr) return {"", reason, -1};
    }
    const hodomex::FastCgiReply reply =
        hodomex::ExchangeFastCgiRequest(responder->SocketPath(), environment, input);
    return {reply.output, reply.errors, reply.complete ? reply.applicationStatus : -1};
}

// Stops every responder as a web server does and answers what went wrong:
// a responder must end with status 0 (which a sanitizer build's leak check
// would make non-zero).
inline std::string StopResponders() {
    std::string failures;
    for (auto& [directory, responder] : Responders()) {
        if (responder == nullptr) continue;
        const bool running = responder->Running();
        const int status = running ? responder->Stop() : responder->WaitStatus();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failures += "the responder in " + directory + " ended with wait status " + std::to_string(status) + "\n";
        }
    }
    Responders().clear();
    return failures;
}

// Starts the program in `directory` with exactly `environment`, writes
// `input` to its standard input and collects both outputs. Standard error
// goes to a file so that neither pipe can fill up while the other is read.
inline Response RunCgi(const fs::path& directory, const std::map<std::string, std::string>& environment,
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
        alarm(60);  // survives execve: a program that hangs is killed, and the test fails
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

inline Response RunProgram(const fs::path& directory, const std::map<std::string, std::string>& environment,
                           const std::string& input) {
    return RunsAsResponder() ? AskResponder(directory, environment, input) : RunCgi(directory, environment, input);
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
    void TearDown() override {
        EXPECT_EQ(StopResponders(), "");
        fs::remove_all(dir_);
    }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    Response Get(const std::string& query) {
        return RunProgram(dir_, {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}}, "");
    }

    fs::path dir_;
};

}  // namespace hodomex_e2e
