#include "base/socket_library.h"

#include <csignal>

namespace hodomex {

namespace {
int active = 0;
}

void SocketLibrary::Startup() {
    // A peer that closes early must fail a send, not kill the process.
    if (active++ == 0) signal(SIGPIPE, SIG_IGN);
}

void SocketLibrary::Cleanup() {
    if (active > 0) --active;
}

int SocketLibrary::ActiveCount() { return active; }

}  // namespace hodomex
