/*
 * Makes temporary folders and file names, and runs a child process over two pipes. RunProgram
 * writes the input, closes that pipe, reads the output to its end and only then waits for the
 * child, so it blocks until the output is closed and the child has gone.
 */
#include "servers/mapgen/testing/scratch_dir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace hodomex {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mapgen-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the buffer must be writable and holds the real name
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFileName(const std::string& stem) {
    static std::atomic<int> counter{0};
    // The process id separates programs running together and the counter separates calls in one
    // program: stem "a" in process 42 gives a-42-0, then a-42-1.
    return (std::filesystem::temp_directory_path() /
            (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
        .string();
}

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                      const std::string& input, const std::filesystem::path& workingDir) {
    int toChild[2];
    int fromChild[2];
    // Close-on-exec, so that no grandchild (a server daemon) keeps the pipes open.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 lack the close-on-exec flag, so they outlive execve while the
        // original ends close.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        if (chdir(workingDir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> env;
        for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        // execve does not search PATH, so the first argument must be a path that resolves from
        // workingDir.
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    close(toChild[0]);
    // While this copy of the write end stayed open, the read loop below would never see the end of
    // the output.
    close(fromChild[1]);
    // A child that stops reading early must not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // Small inputs only: the whole input fits the pipe before the child reads.
    size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(toChild[1], input.data() + written, input.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    close(toChild[1]);
    ProgramRun run;
    char buffer[65536];
    for (ssize_t n; (n = read(fromChild[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    close(fromChild[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal becomes 128 plus its number, so SIGKILL (9) gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace hodomex
