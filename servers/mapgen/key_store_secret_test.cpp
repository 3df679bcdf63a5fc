// The key store's password never leaves the key service: kxmapgend runs as
// the CGI program it is, with a PostgreSQL connection whose keywords hold a
// known password, against a database it cannot reach or that does not exist;
// neither its answer nor its error log holds the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "servers/mapgen/testing/scratch_dir.h"
#include "servers/mapgen/testing/throwaway_postgres.h"

namespace hodomex {
namespace {

const std::string kPassword = "Kn0wnPgPassword-4b1de77a";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One key request to kxmapgend with the connection keywords; answers its
// output followed by its error log.
std::string AskForKeys(const std::string& connection) {
    ScratchDir dir;
    const std::filesystem::path log = dir.Path() / "error.log";
    std::ofstream(dir.Path() / "kxmapgen.ini") << "[GENERAL]\nErrorFile = " << log.string()
                                               << "\n[MAPGEN]\nKeyStore = postgresql\nPostgresConnection = "
                                               << connection << "\n";
    const std::string body = "KXMapKeyRequest1=KXMap:400000,-750000,,,,,,,6,400,300,;KXClientID:1";
    const ProgramRun run = RunProgram({std::string(MAPGEN_BIN_DIR) + "/kxmapgend"},
                                      {"REQUEST_METHOD=POST", "CONTENT_LENGTH=" + std::to_string(body.size())}, body,
                                      dir.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Status: 503"), std::string::npos) << run.output;
    const std::string logged = ReadFile(log);
    EXPECT_NE(logged.find("map key store"), std::string::npos) << "the failure is logged: " << logged;
    return run.output + "\n" + logged;
}

TEST(KeyStoreSecret, ThePasswordIsNeverAnsweredNorLogged) {
    // Nothing listens on port 1 of the loopback.
    const std::string unreachable =
        AskForKeys("host=127.0.0.1 port=1 dbname=maps user=maps password=" + kPassword + " connect_timeout=2");
    EXPECT_EQ(unreachable.find(kPassword), std::string::npos) << unreachable;
    EXPECT_EQ(unreachable.find("password="), std::string::npos) << unreachable;

    std::string reason;
    bool missing = false;
    const std::unique_ptr<ThrowawayPostgres> server = ThrowawayPostgres::Start(reason, missing);
    if (missing) GTEST_SKIP() << "PostgreSQL part skipped: " << reason;
    ASSERT_TRUE(server) << reason;
    const std::string noDatabase =
        AskForKeys(server->Connection() + " dbname=no_such_database password=" + kPassword);
    EXPECT_NE(noDatabase.find("no_such_database"), std::string::npos) << noDatabase;
    EXPECT_EQ(noDatabase.find(kPassword), std::string::npos) << noDatabase;
}

}  // namespace
}  // namespace hodomex
