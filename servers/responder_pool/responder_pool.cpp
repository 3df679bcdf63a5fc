/*
 * Supervises the forked copies from a single thread. Run blocks the signals, opens the socket and
 * starts the copies, then sleeps in poll until a signal arrives or a restart falls due. Reap and
 * StopAll collect the exits, and a pid of 0 in `copies_` marks a copy that is not running, with
 * `restartAt` the earliest time to start it. The signals must be blocked before the first fork, so
 * that no exit goes unnoticed.
 */
#include "servers/responder_pool/responder_pool.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hodomex {

namespace {

// Run blocks this set and reads it through the descriptor, and each child unblocks it again, so
// the three uses must agree.
sigset_t PoolSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT}) sigaddset(&set, signal);
    return set;
}

std::string ExitText(int status) {
    if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

// Closes the signal descriptor when Run returns, however it returns.
struct SignalsFd {
    int fd;
    ~SignalsFd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

// A failed fork leaves pid at 0 and sets a retry time; it does not count as a quick exit.
void ResponderPool::Start(Copy& copy) {
    copy.started = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        fprintf(stderr, "responder_pool: cannot start %s: %s\n", argv_[0], strerror(errno));
        copy.pid = 0;
        copy.restartAt = copy.started + settings_.restartDelay;
        return;
    }
    if (pid > 0) {
        copy.pid = pid;
        return;
    }
    // A pool that is killed outright takes its responders with it, rather
    // than leaving them to accept on a socket that nobody looks after.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != pool_) _exit(126);
    // The responder: the listening socket as its standard input, which is
    // how a FastCGI program tells that it runs as a responder.
    const sigset_t signals = PoolSignals();
    // A blocked mask survives exec: without this, SIGTERM from StopAll would stay pending in a
    // responder that does not unblock it.
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);
    if (dup2(socket_.Fd(), STDIN_FILENO) < 0) _exit(126);
    if (!settings_.directory.empty() && chdir(settings_.directory.c_str()) != 0) {
        fprintf(stderr, "responder_pool: cannot enter %s: %s\n", settings_.directory.c_str(), strerror(errno));
        _exit(126);
    }
    // Runs after the chdir, so a relative program path with a slash is looked up in the configured
    // directory. It returns only on failure, and the pool then sees a quick exit with status 127.
    execvp(argv_[0], const_cast<char* const*>(argv_.data()));
    fprintf(stderr, "responder_pool: cannot run %s: %s\n", argv_[0], strerror(errno));
    _exit(127);
}

// Loops until nothing is left to collect, because several exits can merge into one pending
// SIGCHLD.
bool ResponderPool::Reap() {
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        const auto copy = std::find_if(copies_.begin(), copies_.end(), [pid](const Copy& c) { return c.pid == pid; });
        if (copy == copies_.end()) continue;
        copy->pid = 0;
        const Clock::time_point now = Clock::now();
        fprintf(stderr, "responder_pool: %s (process %d) %s\n", argv_[0], static_cast<int>(pid), ExitText(status).c_str());
        // With a delay of 1000 ms, a copy that ran 3 s is replaced at once, while one that ran 200
        // ms waits until 1000 ms after its exit.
        if (now - copy->started >= settings_.restartDelay) {
            copy->quickExits = 0;
            Start(*copy);
            continue;
        }
        if (++copy->quickExits >= settings_.quickExitLimit) {
            fprintf(stderr, "responder_pool: %s exited %d times as it started; stopping\n", argv_[0],
                    copy->quickExits);
            return false;
        }
        copy->restartAt = now + settings_.restartDelay;
    }
    return true;
}

// Gives -1, which makes poll wait without limit, when every copy runs. The added millisecond makes
// up for the rounding down: 0.4 ms left gives 1, not 0, so the loop does not spin until the
// restart is due.
int ResponderPool::WaitMilliseconds() const {
    const Clock::time_point now = Clock::now();
    int wait = -1;
    for (const Copy& copy : copies_) {
        if (copy.pid != 0) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(copy.restartAt - now).count();
        const int ms = static_cast<int>(std::max<long long>(left, 0) + 1);
        wait = wait < 0 ? ms : std::min(wait, ms);
    }
    return wait;
}

void ResponderPool::StopAll(int signalsFd) {
    for (const Copy& copy : copies_) {
        if (copy.pid != 0) kill(copy.pid, SIGTERM);
    }
    const Clock::time_point deadline = Clock::now() + settings_.stopGrace;
    const auto running = [this] {
        return std::any_of(copies_.begin(), copies_.end(), [](const Copy& c) { return c.pid != 0; });
    };
    while (running() && Clock::now() < deadline) {
        pollfd ready{signalsFd, POLLIN, 0};
        // Wakes at least every 50 ms, so the deadline is noticed even if no signal comes.
        poll(&ready, 1, 50);
        signalfd_siginfo info;
        while (read(signalsFd, &info, sizeof info) == sizeof info) {
        }
        int status = 0;
        pid_t pid;
        while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
            for (Copy& copy : copies_) {
                if (copy.pid == pid) copy.pid = 0;
            }
        }
    }
    for (Copy& copy : copies_) {
        if (copy.pid == 0) continue;
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows can do without a
        // time limit.
        kill(copy.pid, SIGKILL);
        waitpid(copy.pid, nullptr, 0);
        copy.pid = 0;
    }
    socket_.Close();
}

int ResponderPool::Run() {
    pool_ = getpid();
    argv_.clear();
    for (const std::string& word : settings_.command) argv_.push_back(word.c_str());
    argv_.push_back(nullptr);

    const sigset_t signals = PoolSignals();
    sigset_t before;
    // Once blocked, a stop signal waits to be read instead of ending the pool before StopAll has
    // run.
    sigprocmask(SIG_BLOCK, &signals, &before);
    // Non-blocking, so the loops that drain it end when it is empty; close-on-exec, so the
    // responders do not inherit it.
    const SignalsFd signalsFd{signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC)};
    std::string error;
    if (signalsFd.fd < 0 || !socket_.Open(settings_.socketPath, error)) {
        fprintf(stderr, "responder_pool: %s\n", signalsFd.fd < 0 ? strerror(errno) : error.c_str());
        sigprocmask(SIG_SETMASK, &before, nullptr);
        return 1;
    }
    copies_.assign(settings_.processes, Copy{});
    for (Copy& copy : copies_) Start(copy);

    int result = -1;
    while (result < 0) {
        pollfd ready{signalsFd.fd, POLLIN, 0};
        poll(&ready, 1, WaitMilliseconds());
        signalfd_siginfo info;
        while (read(signalsFd.fd, &info, sizeof info) == sizeof info) {
            if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) result = 0;
        }
        // After a stop signal Reap is skipped, as it could start a replacement; StopAll collects
        // those exits instead.
        if (result < 0 && !Reap()) result = 1;
        const Clock::time_point now = Clock::now();
        for (Copy& copy : copies_) {
            if (result < 0 && copy.pid == 0 && now >= copy.restartAt) Start(copy);
        }
    }
    StopAll(signalsFd.fd);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return result;
}

}  // namespace hodomex
