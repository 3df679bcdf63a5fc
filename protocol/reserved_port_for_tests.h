// A port on 127.0.0.1 for a test to hand to a server it starts (or to name
// as one nothing listens on), reserved for the rest of the test process.
//
// A port the kernel picks for a bind to port 0 comes from its ephemeral
// range, the one it also takes the local ports of outgoing connections
// from: between the test closing its probe socket and the server binding
// the number, a client connection of any test on the machine (the load
// tests make thousands) may take it, or another test's probe may be given
// it too, and the server then fails to start or a test talks to another's
// server. So the ports come from a range below the ephemeral one and above
// the one the script tests draw from (10000-29999), and each is held by a
// lock file for as long as the process that took it runs: tests that run
// side by side, as separate processes, never hand out the same port.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace hodomex {

constexpr uint16_t kFirstReservedTestPort = 30000;
constexpr uint16_t kReservedTestPorts = 2700;  // up to 32699, below the ephemeral range (32768 on)

// Whether nothing on 127.0.0.1 holds the port, as a server binding it with
// SO_REUSEADDR would find.
inline bool LoopbackPortBindable(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// The lock files this process holds; closed (and so released) when the
// process ends.
class ReservedTestPorts {
public:
    ReservedTestPorts() = default;
    ReservedTestPorts(const ReservedTestPorts&) = delete;
    ReservedTestPorts& operator=(const ReservedTestPorts&) = delete;
    ~ReservedTestPorts() {
        for (int fd : locks_) close(fd);
    }

    uint16_t Take() {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hodomex-test-ports";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        // A random first port, so that processes started together seldom
        // try the same locks.
        std::random_device seed;
        const uint16_t start = static_cast<uint16_t>(seed() % kReservedTestPorts);
        for (uint16_t i = 0; i < kReservedTestPorts; ++i) {
            const uint16_t port = static_cast<uint16_t>(kFirstReservedTestPort + (start + i) % kReservedTestPorts);
            const std::string lock = (folder / std::to_string(port)).string();
            const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) continue;
            if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !LoopbackPortBindable(port)) {
                close(fd);
                continue;
            }
            locks_.push_back(fd);
            return port;
        }
        throw std::runtime_error("no free test port in " + std::to_string(kFirstReservedTestPort) + "-" +
                                 std::to_string(kFirstReservedTestPort + kReservedTestPorts - 1));
    }

private:
    std::vector<int> locks_;
};

// A port nothing listens on, that no other test of this machine is given
// while this process runs.
inline uint16_t ReserveTestPort() {
    static ReservedTestPorts ports;
    return ports.Take();
}

}  // namespace hodomex
