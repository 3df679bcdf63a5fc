/*
 * Runs a private PostgreSQL server for tests and clears it away afterwards. Start finds the tools,
 * makes a scratch folder, fills it with initdb and starts the server with pg_ctl, each step
 * needing the one before. The object exists from the beginning and records each success in its
 * fields, so on an early return the destructor undoes only what was recorded. Data, log and socket
 * all lie in the one folder.
 */
#include "servers/mapgen/testing/throwaway_postgres.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "servers/mapgen/testing/scratch_dir.h"

namespace hodomex {

namespace {

// Debian keeps each major version's tools in a folder of its own.
std::filesystem::path FindServerTools() {
    const std::filesystem::path root = "/usr/lib/postgresql";
    std::filesystem::path best;
    std::error_code error;
    // With the error code, a root folder that does not exist gives an empty loop and so an empty
    // result, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::filesystem::path bin = entry.path() / "bin";
        if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") && bin > best) best = bin;
    }
    return best;
}

bool RunningAsRoot() { return geteuid() == 0; }

// Runs a server tool, as user postgres when this process is root.
int RunTool(const std::vector<std::string>& argv) {
    std::vector<std::string> command;
    // The double dash ends runuser's own options, so the tool's flags reach the tool.
    if (RunningAsRoot()) command = {"/usr/sbin/runuser", "-u", "postgres", "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    const std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    // The fixed locale matters to initdb, which takes the cluster's locale from the environment.
    return RunProgram(command, {"PATH=" + path, "LC_ALL=C"}, "", "/").exitCode;
}

}  // namespace

std::unique_ptr<ThrowawayPostgres> ThrowawayPostgres::Start(std::string& reason, bool& missing) {
    missing = false;
    std::unique_ptr<ThrowawayPostgres> server(new ThrowawayPostgres);
    server->bin_ = FindServerTools();
    if (server->bin_.empty() || (RunningAsRoot() && !getpwnam("postgres"))) {
        missing = true;
        reason = "the PostgreSQL server tools (Debian package postgresql) are not installed";
        return nullptr;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "mapgen-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        reason = "cannot make a scratch folder";
        return nullptr;
    }
    // Set only once the folder exists, since the destructor removes whatever this names.
    server->dir_ = pattern;
    // mkdtemp makes the folder accessible to its owner alone, so user postgres could not enter it
    // without this change of owner.
    if (RunningAsRoot()) {
        const passwd* user = getpwnam("postgres");
        if (chown(server->dir_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            reason = "cannot hand the scratch folder to user postgres";
            return nullptr;
        }
    }
    const std::string data = (server->dir_ / "data").string();
    if (RunTool({(server->bin_ / "initdb").string(), "-D", data, "-U", "postgres", "--auth=trust", "-E", "UTF8",
                 "--no-sync", "--no-instructions"}) != 0) {
        reason = "initdb failed";
        return nullptr;
    }
    // No TCP at all: the server listens only on its socket in the folder.
    const std::string options = "-k " + server->dir_.string() + " -c listen_addresses= -F";
    // The log file also keeps the server from holding the output pipe, which RunProgram reads to
    // its end. With -w the tool returns once the server is ready, or fails after 60 seconds.
    if (RunTool({(server->bin_ / "pg_ctl").string(), "-D", data, "-l", (server->dir_ / "log").string(), "-o", options,
                 "-w", "-t", "60", "start"}) != 0) {
        reason = "the server did not start";
        return nullptr;
    }
    server->started_ = true;
    return server;
}

ThrowawayPostgres::~ThrowawayPostgres() {
    if (started_) {
        // Immediate mode skips the shutdown checkpoint, as the data is about to be deleted; -w
        // waits for the server to stop before its folder goes.
        RunTool({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"});
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::string ThrowawayPostgres::Connection() const {
    // libpq takes a host that begins with a slash as a socket folder, and -k put the socket in
    // this one.
    return "host=" + dir_.string() + " dbname=postgres user=postgres";
}

}  // namespace hodomex
