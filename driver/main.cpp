// The CGI entry point: one process serves one request.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "driver/memory_warmup.h"
#include "driver/trip_application.h"

namespace {

[[noreturn]] void OutOfMemory() {
    fputs("***** Out of memory  ******\n", stdout);
    fflush(stdout);
    std::_Exit(1);
}

}  // namespace

int main() {
    hodomex::PrefaultStaticData();
    hodomex::PrefaultHeap(hodomex::kStartHeapBytes);
    std::set_new_handler(OutOfMemory);
    // The page leaves in a few large writes rather than one per pipe-sized
    // piece; the buffer is flushed on every normal exit and by OutOfMemory.
    static char outputBuffer[65536];
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    auto application = std::make_unique<hodomex::TripApplication>();
    application->Run();
    return 0;
}
