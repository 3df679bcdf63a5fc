// Times whole programs run by turns: each round starts every program once,
// in the order given but from a place further along the list each round, so
// that a shared machine's drifting load, and any gain of running first or
// last, falls on all of them alike. Prints each program's median wall time, its quartiles and
// its ratio to the last program (the floor).
//
//   alternating_runs ROUNDS PROGRAM... FLOOR
//
// The programs inherit the environment and the working directory; their
// output goes to /dev/null.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One start of the program to its end, in milliseconds; negative when it
// could not be started or did not end normally.
double TimeOneRun(const char* program, int output) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        dup2(output, STDOUT_FILENO);
        char* arguments[] = {const_cast<char*>(program), nullptr};
        execve(program, arguments, environ);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Quantile(std::vector<double>& times, double q) {
    const size_t at = static_cast<size_t>(q * static_cast<double>(times.size() - 1));
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(at), times.end());
    return times[at];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 3 ? std::atoi(argv[1]) : 0;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: alternating_runs ROUNDS PROGRAM... FLOOR\n");
        return 2;
    }
    const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const std::vector<const char*> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(programs.size());
    for (int round = 0; round < rounds; ++round) {
        // Each round starts one place further along the list: the program
        // run first after another one's ending gains or loses by its place.
        for (size_t k = 0; k < programs.size(); ++k) {
            const size_t i = (static_cast<size_t>(round) + k) % programs.size();
            const double ms = TimeOneRun(programs[i], output);
            if (ms < 0) {
                std::fprintf(stderr, "alternating_runs: %s failed\n", programs[i]);
                return 1;
            }
            times[i].push_back(ms);
        }
    }
    std::vector<double> medians;
    for (auto& t : times) medians.push_back(Quantile(t, 0.5));
    for (size_t i = 0; i < programs.size(); ++i) {
        std::printf("%-28s median %7.3f ms  quartiles %7.3f %7.3f  %5.2fx\n", programs[i], medians[i],
                    Quantile(times[i], 0.25), Quantile(times[i], 0.75), medians[i] / medians.back());
    }
    return 0;
}
