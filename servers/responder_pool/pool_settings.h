// The command line of responder_pool:
//
//   responder_pool --socket PATH [--processes N] [--directory DIR] PROGRAM [ARG...]
//
// N (default 4, at most 256) copies of PROGRAM run as FastCGI responders on
// the Unix socket PATH, in DIR (default: the pool's own working directory).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace hodomex {

struct PoolSettings {
    std::string socketPath;
    int processes = 4;
    std::string directory;
    // The program and its arguments.
    std::vector<std::string> command;
    // A responder that exits sooner than this after its start is restarted
    // only after this long; `quickExitLimit` such exits in a row of one
    // copy end the pool, as the program cannot serve.
    std::chrono::milliseconds restartDelay{1000};
    int quickExitLimit = 5;
    // How long responders may take to finish when the pool is stopped.
    std::chrono::milliseconds stopGrace{5000};
};

// False with `error` set on an unknown option, a malformed count or a
// missing socket or program.
bool ParsePoolArguments(int argc, const char* const* argv, PoolSettings& settings, std::string& error);

const char* PoolUsage();

}  // namespace hodomex
