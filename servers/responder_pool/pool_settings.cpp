/*
 * Fills a PoolSettings from the argument vector in one pass from left to right: the options with
 * their values first, then the program with its arguments untouched. A missing socket or program
 * shows only once the whole line is read, so those checks follow the loop. A failed parse can
 * leave the settings partly filled; use them only after true.
 */
#include "servers/responder_pool/pool_settings.h"

#include <charconv>
#include <string_view>

namespace hodomex {

namespace {

constexpr int kMaxProcesses = 256;

// The number must take up the whole text: for "4x" the scan stops at the x, short of the end, and
// the count is refused. `count` changes only on success.
bool ParseCount(std::string_view text, int& count) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxProcesses) return false;
    count = value;
    return true;
}

}  // namespace

bool ParsePoolArguments(int argc, const char* const* argv, PoolSettings& settings, std::string& error) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--") {
            ++i;
            break;
        }
        // The first word without a dash is the program, so a later "--flag" belongs to it.
        if (option.empty() || option[0] != '-') break;
        if (option != "--socket" && option != "--processes" && option != "--directory") {
            error = "unknown option " + std::string(option);
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string(option) + " needs a value";
            return false;
        }
        const std::string_view value = argv[++i];
        if (option == "--socket") {
            settings.socketPath = value;
        } else if (option == "--directory") {
            settings.directory = value;
        } else if (!ParseCount(value, settings.processes)) {
            error = "--processes takes a count from 1 to " + std::to_string(kMaxProcesses) + ", not '" +
                    std::string(value) + "'";
            return false;
        }
    }
    // With no words left, i equals argc and the command comes out empty.
    settings.command.assign(argv + i, argv + argc);
    if (settings.socketPath.empty()) {
        error = "no --socket given";
        return false;
    }
    if (settings.command.empty() || settings.command[0].empty()) {
        error = "no program given";
        return false;
    }
    return true;
}

const char* PoolUsage() {
    return "usage: responder_pool --socket PATH [--processes N] [--directory DIR] PROGRAM [ARG...]\n"
           "  runs N (4) copies of PROGRAM as FastCGI responders on the Unix socket PATH,\n"
           "  in DIR, starting another whenever one exits; SIGTERM or SIGINT stops them all\n";
}

}  // namespace hodomex
