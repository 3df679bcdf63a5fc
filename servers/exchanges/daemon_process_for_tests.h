// Helpers of the tests that run our daemons as processes: a scratch folder,
// a free port, a daemon process (killed if a test leaves it running) and
// reading a whole file.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/log_capture.h"
#include "protocol/reserved_port_for_tests.h"
#include "protocol/socket_stream.h"

namespace hodomex {

// A port for a daemon to listen on, that no other test is given meanwhile.
inline uint16_t FreePort() { return ReserveTestPort(); }

class Scratch {
public:
    explicit Scratch(const std::string& prefix = "hodomex-daemons-")
        : dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// A daemon process; killed if a test leaves it running.
class DaemonProcess {
public:
    DaemonProcess(const char* program, std::vector<std::string> arguments, const std::string& log) {
        pid_ = fork();
        reaped_ = pid_ < 0;  // no process to signal or wait for
        if (pid_ == 0) {
            // A test may stop a daemon (SIGSTOP) to play a hung server. The
            // kernel sends SIGHUP, then SIGCONT, to a stopped process whose
            // process group is left orphaned when some other process exits,
            // which some test runners' process layouts allow; the daemon
            // would die of it mid-test (seen as exit status 129).
            signal(SIGHUP, SIG_IGN);
            freopen(log.c_str(), "w", stderr);
            std::vector<char*> argv{const_cast<char*>(program)};
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(program, argv.data());
            _exit(127);
        }
    }
    ~DaemonProcess() {
        if (!reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    // Sends a signal while the process has not been reaped (its number is
    // then no other process's).
    void Signal(int number) const {
        if (!reaped_) kill(pid_, number);
    }
    // Waits until the port accepts connections: false once the daemon has
    // ended, or after a minute, a bound that still catches one that hangs
    // yet leaves room for a start-up on a machine loaded many times over.
    bool WaitListening(uint16_t port) {
        LogCapture quiet;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            SocketStream probe;
            if (probe.OpenHost("127.0.0.1", port) == 0) return true;
            if (Reaped()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // SIGTERM, then the exit status (-1 when it did not end within 30 s).
    int Terminate() {
        Signal(SIGTERM);
        return WaitExit();
    }
    // The exit status once the process ends by itself (-1 after 30 s).
    int WaitExit() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Reaped()) {
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return exitStatus_;
    }

private:
    // Whether the process has ended (its exit status then kept).
    bool Reaped() {
        if (reaped_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        reaped_ = true;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int exitStatus_ = -1;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace hodomex
