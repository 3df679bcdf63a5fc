// The command line of our daemons. Every setting can come from the INI file
// or from the command line; a value given on the command line wins, because
// it is stored before the file is read and the first value stored for a key
// is the one kept.
//
//   --config FILE            the INI file (default: PROGRAM.ini when present)
//   --port N                 DAEMON Port
//   --threads N              DAEMON Threads
//   --set SECTION:Key=Value  any other setting
//   --help
//
// Secrets (the ticket key) are never taken from the command line, where
// every user of the machine could read them; the settings name a file.
#pragma once

#include <string>
#include <vector>

namespace hodomex {

class ConfiguredProgram;

struct CommandLine {
    struct Setting {
        std::string section;
        std::string key;
        std::string value;
    };
    std::string configFile;
    std::vector<Setting> settings;
    bool help = false;
};

// False with `error` set on an unknown option or a malformed value.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

// Stores the command line's settings and starts the configuration under the
// program name (which reads the INI file and sets up the logs). Daemons log
// their exchanges to the debug log, which goes to stderr unless DebugFile
// names another destination. False (logged) when a named INI file cannot be
// read.
bool StartDaemonConfiguration(const CommandLine& line, const char* programName, ConfiguredProgram& configuration);

const char* CommandLineUsage();

}  // namespace hodomex
