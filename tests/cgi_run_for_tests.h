// Runs the CGI program as the web server does: a fresh process with the CGI
// variables in its environment, the POST body on standard input and a
// working directory that holds its kxhodomex.ini and templates.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// Starts the program in `directory` with exactly `environment`, writes
// `input` to its standard input and collects both outputs. Standard error
// goes to a file so that neither pipe can fill up while the other is read.
inline Response RunProgram(const fs::path& directory, const std::map<std::string, std::string>& environment,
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

}  // namespace hodomex_e2e
