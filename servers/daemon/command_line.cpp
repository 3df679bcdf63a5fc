/*
 * Turns the arguments into a list of section, key and value settings, then feeds that list to the
 * program's configuration. ParseCommandLine only fills the CommandLine and touches no
 * configuration; --port and --threads become ordinary settings there, just like --set.
 * StartDaemonConfiguration must run after it, and stores the list before starting the
 * configuration.
 */
#include "servers/daemon/command_line.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/configured_program.h"
#include "base/log.h"
#include "servers/daemon/daemon_settings.h"

namespace hodomex {

namespace {

// Digits only, so signs and spaces fail; nine of them at most, since 999999999 still fits a 32-bit
// int.
bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Ignores case, so "ticketsecret" is caught too, but compares the whole key, so TicketSecretFile
// passes.
bool IsSecretKey(const std::string& key) { return strcasecmp(key.c_str(), "TicketSecret") == 0; }

}  // namespace

// On false, `line` keeps whatever was parsed before the bad argument.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            line.help = true;
            continue;
        }
        // Each option other than help takes a value, so one standing last is an error either way;
        // only the message differs.
        if (i + 1 >= argc) {
            error = option == "--config" || option == "--port" || option == "--threads" || option == "--set"
                        ? "missing value after " + option
                        : "unknown option " + option;
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--config") {
            line.configFile = value;
        } else if (option == "--port" || option == "--threads") {
            if (!IsNumber(value)) {
                error = "not a number: " + value;
                return false;
            }
            line.settings.push_back({kDaemonSection, option == "--port" ? "Port" : "Threads", value});
        } else if (option == "--set") {
            const size_t colon = value.find(':');
            const size_t equals = value.find('=');
            // The key needs at least one character: "A:B=1" has its colon at 1 and equals sign at
            // 3 and passes, "A:=1" has 2 < 3 and fails. An empty value is allowed, and later
            // equals signs belong to the value.
            if (colon == std::string::npos || equals == std::string::npos || colon == 0 || equals < colon + 2) {
                error = "--set wants SECTION:Key=Value, not " + value;
                return false;
            }
            CommandLine::Setting setting{value.substr(0, colon), value.substr(colon + 1, equals - colon - 1),
                                         value.substr(equals + 1)};
            if (IsSecretKey(setting.key)) {
                error = "secrets are read from the file named by TicketSecretFile, not from the command line";
                return false;
            }
            line.settings.push_back(std::move(setting));
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    return true;
}

bool StartDaemonConfiguration(const CommandLine& line, const char* programName, ConfiguredProgram& configuration) {
    if (!line.configFile.empty()) {
        // Opened only to prove it readable, before any setting is stored.
        FILE* file = fopen(line.configFile.c_str(), "r");
        if (!file) {
            LogError("can't read configuration file %s", line.configFile.c_str());
            return false;
        }
        fclose(file);
    }
    for (const CommandLine::Setting& setting : line.settings) {
        configuration.SetString(setting.key.c_str(), setting.value.c_str(), setting.section.c_str());
    }
    if (!line.configFile.empty()) configuration.SetConfigFileName(String(line.configFile));
    configuration.Start(programName);
    // Asked after Start, because the INI file may name the debug log.
    if (configuration.GetDebugLogName().IsEmpty()) SetLogFile(LogKind::Debug, "stderr");
    return true;
}

const char* CommandLineUsage() {
    return "options: --config FILE, --port N, --threads N, --set SECTION:Key=Value, --help\n";
}

}  // namespace hodomex
