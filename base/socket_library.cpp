#include "base/socket_library.h"

#include <atomic>
#include <csignal>

namespace hodomex {

namespace {
// Configuration objects may be made on several threads of a server.
std::atomic<int> active{0};
}

void SocketLibrary::Startup() {
    // A peer that closes early must fail a send, not kill the process.
    if (active++ == 0) signal(SIGPIPE, SIG_IGN);
}

void SocketLibrary::Cleanup() {
    int count = active.load();
    while (count > 0 && !active.compare_exchange_weak(count, count - 1)) {
    }
}

int SocketLibrary::ActiveCount() { return active; }

}  // namespace hodomex
