// Start-up and clean-up of the socket library. BSD sockets need neither, so
// both only keep a balanced count (every configuration object starts the
// library once and cleans it up once); a failed start-up cannot occur.
#pragma once

namespace hodomex {

class SocketLibrary {
public:
    static void Startup();
    static void Cleanup();
    static int ActiveCount();
};

}  // namespace hodomex
