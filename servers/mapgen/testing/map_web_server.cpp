/*
 * Runs a real lighttpd for tests and fetches pages from it over a plain socket. Start fills a
 * scratch folder with the programs, their ini text and a generated configuration, forks lighttpd
 * on it, and polls the port until a connection succeeds, the child exits or the deadline passes.
 * The returned object owns both the process and the folder, so it must outlive the requests made
 * with HttpGet to its port.
 */
#include "servers/mapgen/testing/map_web_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "protocol/reserved_port_for_tests.h"

namespace hodomex {

namespace {

// True once something listens on the loopback port; no request is sent, so this tells nothing
// about the programs behind the server.
bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

HttpReply HttpGet(int port, const std::string& target) {
    HttpReply reply;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return reply;
    }
    // HTTP/1.0 without keep-alive makes the server close the connection after its answer, which is
    // what ends the read loop below.
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return reply;
    }
    std::string raw;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) raw.append(buffer, static_cast<size_t>(n));
    close(fd);
    const size_t end = raw.find("\r\n\r\n");
    // The status starts after these nine characters: "HTTP/1.0 200 OK" gives 200, as atoi stops at
    // the space. An empty or other answer leaves status 0, and one without a blank line after its
    // headers keeps its status with an empty body.
    if (raw.compare(0, 9, "HTTP/1.0 ") != 0 && raw.compare(0, 9, "HTTP/1.1 ") != 0) return reply;
    reply.status = atoi(raw.c_str() + 9);
    if (end != std::string::npos) reply.body = raw.substr(end + 4);
    return reply;
}

std::unique_ptr<MapWebServer> MapWebServer::Start(const std::string& ini, std::string& reason) {
    std::unique_ptr<MapWebServer> server(new MapWebServer);
    const std::filesystem::path folder = server->scratch_.Path();
    const std::filesystem::path cgi = folder / "cgi-bin";
    std::filesystem::create_directories(cgi);
    for (const char* program : {"kxmapgend", "kxmapgen"}) {
        std::filesystem::copy_file(std::filesystem::path(MAPGEN_BIN_DIR) / program, cgi / program);
    }
    std::string text = ini;
    for (size_t at; (at = text.find("@FOLDER@")) != std::string::npos;) text.replace(at, 8, folder.string());
    std::ofstream(cgi / "kxmapgen.ini") << text;
    server->port_ = ReserveTestPort();
    const char* mode = getenv("HODOMEX_TEST_MODE");
    // Any other value, or none, selects plain CGI.
    const bool responders = mode != nullptr && std::string(mode) == "fastcgi";
    std::ofstream config(folder / "lighttpd.conf");
    config << "server.modules = (\"mod_alias\", \"mod_cgi\", \"mod_fastcgi\")\n"
         << "server.bind = \"127.0.0.1\"\n"
         << "server.port = " << server->port_ << "\n"
         << "server.document-root = \"" << folder.string() << "\"\n"
         << "server.errorlog = \"" << (folder / "error.log").string() << "\"\n"
         << "server.http-parseopts = (\"url-ctrls-reject\" => \"disable\")\n";
    if (responders) {
        // One responder each, started by lighttpd in the programs' folder.
        config << "fastcgi.server = (\n";
        for (const char* program : {"kxmapgend", "kxmapgen"}) {
            config << "  \"/" << program << "\" => ((\"socket\" => \"" << (folder / program).string() << ".sock\",\n"
                 << "    \"bin-path\" => \"" << (cgi / program).string() << "\", \"max-procs\" => 1,\n"
                 << "    \"check-local\" => \"disable\")),\n";
        }
        config << ")\n";
    } else {
        // Aliases match by prefix in the order given, so the longer name comes first: "/kxmapgen"
        // would also match "/kxmapgend". The empty cgi.assign pair runs the matched file itself,
        // with no interpreter.
        config << "alias.url = (\"/kxmapgend\" => \"" << (cgi / "kxmapgend").string() << "\",\n"
             << "             \"/kxmapgen\" => \"" << (cgi / "kxmapgen").string() << "\")\n"
             << "$HTTP[\"url\"] =~ \"^/kxmapgen\" { cgi.assign = (\"\" => \"\") }\n";
    }
    // Flushes the configuration to disk before the child reads it.
    config.close();

    const std::string conf = (folder / "lighttpd.conf").string();
    server->pid_ = fork();
    if (server->pid_ == 0) {
        // With -D lighttpd stays in the foreground, so pid_ remains the process to poll and to
        // stop.
        execlp("lighttpd", "lighttpd", "-D", "-f", conf.c_str(), static_cast<char*>(nullptr));
        // Debian installs it in /usr/sbin, which is not on a normal user's PATH.
        for (const char* path : {"/usr/sbin/lighttpd", "/sbin/lighttpd"}) {
            execl(path, "lighttpd", "-D", "-f", conf.c_str(), static_cast<char*>(nullptr));
        }
        // Reached only if no exec succeeded; _exit skips the exit handlers and stream buffers
        // copied from the test process.
        _exit(127);
    }
    // A generous bound: on a machine loaded many times over, lighttpd and
    // its responders may take seconds to start; one that dies is seen at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Accepts(server->port_)) return server;
        int status = 0;
        if (waitpid(server->pid_, &status, WNOHANG) == server->pid_) {
            // The child is already reaped, so the destructor must not signal or wait for that
            // number again.
            server->pid_ = -1;
            reason = "lighttpd did not start";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    reason = "lighttpd does not answer";
    // Dropping `server` here runs the destructor, which stops the child still running.
    return nullptr;
}

MapWebServer::~MapWebServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits for lighttpd to end before scratch_ is destroyed, as members go after this body,
        // and leaves no zombie.
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace hodomex
