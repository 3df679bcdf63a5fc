// responder_pool: runs copies of a FastCGI responder on a Unix socket for a
// web server that does not start them itself (see pool_settings.h).
#include <cstdio>
#include <string>

#include "servers/responder_pool/pool_settings.h"
#include "servers/responder_pool/responder_pool.h"

int main(int argc, char** argv) {
    hodomex::PoolSettings settings;
    std::string error;
    if (!hodomex::ParsePoolArguments(argc, argv, settings, error)) {
        fprintf(stderr, "responder_pool: %s\n%s", error.c_str(), hodomex::PoolUsage());
        return 2;
    }
    return hodomex::ResponderPool(std::move(settings)).Run();
}
